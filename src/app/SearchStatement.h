#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The statement of a combined search: the window's base text, then one
// parenthesised condition for each filled input, in the window's fixed order,
// joined by "AND", then an optional ordering. Typed values are bound, never
// put into the text.
//
//   SearchStatement s("select * from custom where ");
//   s.restrictToOperator(name);                       // without the see-all right
//   if (!company.isEmpty()) s.add("(Company like ?)", {"%" + company + "%"});
//   if (s.isEmpty()) { ... "没有查询项目!" ... }
//   ds->open(s.sql(), s.params());
class SearchStatement
{
public:
    explicit SearchStatement(QString base, QString ordering = QString());

    // Only the operator's own rows (F_User), placed before the conditions.
    void restrictToOperator(const QString &userName);
    // A condition with '?' for each value, in order.
    void add(const QString &condition, const QVariantList &values = {});
    // A "contains" condition on a column: "(column like ?)" with %text%.
    void addContains(const QString &column, const QString &text);
    // A date range on a column, both bounds included, as ISO dates.
    void addDateRange(const QString &column, const class QDate &from, const class QDate &to);

    bool isEmpty() const { return m_conditions.isEmpty(); }
    int conditionCount() const { return int(m_conditions.size()); }
    QString sql() const;
    const QVariantMap &params() const { return m_params; }

private:
    QString m_base, m_ordering, m_scope;
    QStringList m_conditions;
    QVariantMap m_params;
};
