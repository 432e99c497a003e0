#include "core/db/SearchStatement.h"
#include "core/base/StoredDate.h"

#include "core/base/Session.h"

#include <QDate>

SearchStatement::SearchStatement(QString base, QString ordering)
    : m_base(std::move(base)), m_ordering(std::move(ordering))
{
}

void SearchStatement::restrictToOperator(const QString &userName)
{
    m_scope = QStringLiteral("F_User=:op and ");
    m_params.insert(QStringLiteral("op"), userName);
}

void SearchStatement::scopeTo(const TCurrentOperator &op)
{
    if (!op.right(RightPos::SeeAll))
        restrictToOperator(op.UserName);
}

void SearchStatement::add(const QString &condition, const QVariantList &values)
{
    QString text;
    int next = 0;
    QChar quote;
    for (const QChar c : condition) {
        if (!quote.isNull()) {
            text += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'') {
            quote = c;
            text += c;
        } else if (c == u'?' && next < values.size()) {
            const QString name = QStringLiteral("v%1").arg(m_params.size());
            m_params.insert(name, values[next++]);
            text += u':' + name;
        } else {
            text += c;
        }
    }
    m_conditions << text;
}

void SearchStatement::addContains(const QString &column, const QString &text)
{
    add(containsCondition(column), {containsPattern(text)});
}

QString SearchStatement::containsCondition(const QString &column)
{
    return QStringLiteral("(lower(cast(%1 as text)) like lower(?) escape '\\')").arg(column);
}

QString SearchStatement::containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'%';
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    escaped += u'%';
    return escaped;
}

void SearchStatement::addDateFrom(const QString &column, const QDate &from)
{
    add(QStringLiteral("(%1>=?)").arg(column), {StoredDate::day(from)});
}

void SearchStatement::addDateTo(const QString &column, const QDate &to)
{
    add(QStringLiteral("(%1<? and %1<>'')").arg(column), {StoredDate::day(to.addDays(1))});
}

QString SearchStatement::sql() const
{
    return m_base + m_scope + m_conditions.join(QStringLiteral("AND")) + m_ordering;
}
