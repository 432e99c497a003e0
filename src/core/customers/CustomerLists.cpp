/*
 * Opens the customer browser's datasets on the shared data module and runs its quick filter. Each
 * statement comes in two forms: one for every row, and one limited to the operator's F_User rows,
 * chosen by the Scope. openBrowser and openAll open Qry_Cust with its Contact and T_Schedule
 * lists, and openDetail opens one more list on the current customer. filter replaces Qry_Cust's
 * statement with one built on a column found through the T_FieldShow metadata. A failure comes
 * back as false, with the text of the data module or the database in error.
 */
#include "core/customers/CustomerLists.h"
#include "core/base/Session.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseError.h"
#include "core/db/Dataset.h"
#include "core/db/SearchStatement.h"
#include "core/db/SqlDialect.h"
#include "core/db/U_Data.h"

#include <QSqlQuery>

namespace CustomerLists {

namespace {

// Opens a statement whose scoped form adds the operator condition; the
// ordering follows either way.
bool openScoped(TFrm_Data *data, Dataset *ds, const Scope &scope, const QString &all, const QString &own,
                QString *error)
{
    // Both forms keep the same ordering; only the own form binds :op, so the operator name is not
    // read when seesAll is set.
    const bool ok = scope.seesAll ? data->OpenSql(ds, all)
                                  : data->OpenSql(ds, own, {{QStringLiteral("op"), scope.operatorName}});
    // An error already set is left alone, so across several calls error keeps the text of the
    // first failure.
    if (!ok && error && error->isEmpty())
        *error = data->lastError();
    return ok;
}

} // namespace

Scope operatorScope()
{
    const TCurrentOperator &op = CurrentOperator();
    return {op.right(RightPos::SeeAll), op.UserName};
}

bool openBrowser(TFrm_Data *data, const Scope &scope, QString *error)
{
    // Each later list is opened even when an earlier one failed, because openScoped runs before &&
    // ok. For example, if Qry_Cust fails and Qry_Contact succeeds, Qry_Schedule is still opened,
    // the result is false, and error holds Qry_Cust's failure.
    bool ok = openScoped(data, data->Qry_Cust, scope, QStringLiteral("Select  * from Custom order by custid  desc"),
                         QStringLiteral("Select  * from Custom where F_User=:op order by custid  desc"), error);
    ok = openScoped(data, data->Qry_Contact, scope, QStringLiteral("Select * From Contact where CustCode=:CustCode"),
                    QStringLiteral("Select * From Contact where CustCode=:CustCode and F_User=:op"), error)
         && ok;
    ok = openScoped(data, data->Qry_Schedule, scope, QStringLiteral("Select * From T_Schedule where CustCode=:CustCode"),
                    QStringLiteral("Select * From T_Schedule where CustCode=:CustCode and F_User=:op"), error)
         && ok;
    return ok;
}

bool openAll(TFrm_Data *data, const Scope &scope, QString *error)
{
    // Qry_Contact is linked to Qry_Cust by CustCode before the customer list opens, and
    // Qry_Schedule after it; both links are set whatever the open returns.
    data->Qry_Contact->setMaster(data->Qry_Cust, QStringLiteral("CustCode"));
    const bool ok = openScoped(data, data->Qry_Cust, scope, QStringLiteral("Select * from Custom"),
                               QStringLiteral("Select * from Custom where F_User=:op"), error);
    data->Qry_Schedule->setMaster(data->Qry_Cust, QStringLiteral("CustCode"));
    return ok;
}

bool openDetail(TFrm_Data *data, Dataset *detail, const QString &table, QString *error)
{
    // The table is one of the browser's own, never typed.
    if (!data->OpenSql(detail, QStringLiteral("select * from %1 where CustCode=:CustCode").arg(table))) {
        // Unlike openScoped, this overwrites any error already set.
        if (error)
            *error = data->lastError();
        return false;
    }
    return true;
}

QStringList filterCaptions(TFrm_Data *data)
{
    QStringList captions;
    const QSqlDatabase db = data->ADOConnection1();
    QSqlQuery q(db);
    // A failed read gives an empty list and reports no error; the ID order matches the one filter
    // uses to find a caption's column.
    if (BoundStatement::read(db, q, QStringLiteral("select Name from T_Fieldshow where lower(tablename)='custom' order by ID"), {}))
        while (q.next())
            captions << q.value(0).toString();
    return captions;
}

bool filter(TFrm_Data *data, const Scope &scope, const QString &caption, const QString &text, QString *error)
{
    // The column comes from the metadata; it must be a real column of Custom.
    // A connection lost since the last statement is opened again first.
    const QSqlDatabase db = data->ADOConnection1();
    QSqlQuery q(db);
    QString failure;
    if (!BoundStatement::read(db, q,
                              QStringLiteral("select Field from T_FieldShow where lower(tablename)='custom' and Name=? order by ID"),
                              {caption}, &failure)) {
        if (error)
            *error = DatabaseError::userText(failure);
        return false;
    }
    // A caption with no metadata row leaves named empty; it still goes through the column check
    // below.
    const QString named = q.next() ? q.value(0).toString() : QString();
    const QString column = SqlDialect::checkedColumn(data->ADOConnection1(), QStringLiteral("Custom"), named);
    if (column.isEmpty()) {
        if (error)
            *error = QStringLiteral("查询条件“%1”没有对应的用户资料字段（%2）").arg(caption, named);
        return false;
    }
    // The text is found as typed: % and _ are no wildcards.
    QVariantMap params{{QStringLiteral("pattern"), SearchStatement::containsPattern(text)}};
    // Every ? of the contains condition becomes :pattern, so each use binds the same pattern from
    // params.
    QString sql = QStringLiteral("Select * from custom where ")
                  + SearchStatement::containsCondition(column).replace(u'?', QStringLiteral(":pattern"));
    if (!scope.seesAll) {
        sql += QStringLiteral(" and F_User=:op");
        params.insert(QStringLiteral("op"), scope.operatorName);
    }
    sql += QStringLiteral(" order by custid  desc");
    // The filtered statement replaces the browser's list in Qry_Cust, ordered newest first like
    // openBrowser's.
    if (!data->OpenSql(data->Qry_Cust, sql, params)) {
        if (error)
            *error = data->lastError();
        return false;
    }
    return true;
}

} // namespace CustomerLists
