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
    // By the operator's key: the name a session keeps may be cut, and a cut
    // name could be the beginning of another operator's.
    q.prepare(QStringLiteral("select r.Authority from T_UserAuthority r join admin u on u.UserName = r.UserName "
                             "where u.UserID=? order by r.UserAuthorityID"));
    q.addBindValue(op.UserID);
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
