#include "core/base/Session.h"
#include "core/base/TextCodec.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
std::function<void()> &applyHandler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

TCurrentOperator &CurrentOperator()
{
    static TCurrentOperator op;
    return op;
}

QString operatorNameForSession(const QString &listText)
{
    return TextCodec::truncateToGbkBytes(listText.trimmed(), kOperatorNameBytes);
}

void setApplyRightsHandler(std::function<void()> handler)
{
    applyHandler() = std::move(handler);
}

bool LoadRights(const QSqlDatabase &db, QString *error)
{
    TCurrentOperator &op = CurrentOperator();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select Authority from T_UserAuthority where UserName=? order by UserAuthorityID"));
    q.addBindValue(op.UserName);
    if (!q.exec()) {
        // The rights held stay as they were: a failed read grants nothing new.
        if (error)
            *error = q.lastError().text();
        return false;
    }
    op.Rights.fill(false);
    for (int position = 1; q.next() && position <= TCurrentOperator::RightCount; ++position)
        op.Rights[position] = q.value(0).toInt() != 0;
    if (applyHandler())
        applyHandler()();
    return true;
}

bool mayDeleteRecord(OwnershipRule rule, const TCurrentOperator &op, const QString &recordUser)
{
    switch (rule) {
    case OwnershipRule::Anyone:
        return true;
    case OwnershipRule::OwnUnlessAdministrator:
        return op.Permit == 0 || recordUser == op.UserName;
    case OwnershipRule::OwnForOrdinaryUser:
        return op.Permit != 1 || recordUser == op.UserName;
    }
    return false;
}
