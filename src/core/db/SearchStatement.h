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
    // The same, for an operator without the see-all right.
    void scopeTo(const struct TCurrentOperator &op);
    // A condition with '?' for each value, in order.
    void add(const QString &condition, const QVariantList &values = {});
    // A "contains" condition on a column: the text is found as typed, its
    // % and _ included (containsCondition with containsPattern).
    void addContains(const QString &column, const QString &text);
    // "column like ?" for containsPattern(text), with Latin letters in
    // either case, as SQLite's like finds them; PostgreSQL's like alone
    // tells cases apart, so both sides are compared in lower case. Columns
    // that are not text are compared as their text.
    static QString containsCondition(const QString &column);
    // %text% with %, _ and \ in text escaped by a backslash.
    static QString containsPattern(const QString &text);
    // Bounds of a date range over a column holding "yyyy-MM-dd" text (with
    // or without a time of day), both days included. The upper bound compares
    // below the following day, so a time on the last day counts; an empty
    // stored date falls in no range.
    void addDateFrom(const QString &column, const class QDate &from);
    void addDateTo(const QString &column, const class QDate &to);

    bool isEmpty() const { return m_conditions.isEmpty(); }
    int conditionCount() const { return int(m_conditions.size()); }
    QString sql() const;
    const QVariantMap &params() const { return m_params; }

private:
    QString m_base, m_ordering, m_scope;
    QStringList m_conditions;
    QVariantMap m_params;
};
