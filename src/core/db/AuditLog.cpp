/*
 * Builds and stores the rows of the operations log. Fixed lists give the action words and the
 * Chinese captions of the logged tables. changes() and rowSummary() turn field names and values
 * into one-line detail text, which write() stores with the time, operator and workstation.
 * rowsSince() reads rows from one database and append() writes them, in the same order, into
 * another. ensureTable() creates T_Log and its time index on a database that has none.
 */
#include "core/db/AuditLog.h"
#include "core/base/Session.h"
#include "core/db/BoundStatement.h"
#include "core/db/SchemaSpelling.h"
#include "core/db/SqlDialect.h"

#include <QHash>
#include <QSqlQuery>
#include <QSysInfo>

namespace AuditLog {

const QString Insert = QStringLiteral("新增");
const QString Update = QStringLiteral("修改");
const QString Delete = QStringLiteral("删除");
const QString Login = QStringLiteral("登录");
const QString LoginFailed = QStringLiteral("登录失败");
const QString Import = QStringLiteral("导入");
const QString Export = QStringLiteral("导出");
const QString Backup = QStringLiteral("备份");
const QString Restore = QStringLiteral("恢复");
const QString ClearData = QStringLiteral("数据初始化");
const QString Merge = QStringLiteral("合并");

// The eleven actions above, in the order they are declared.
QStringList actions()
{
    return {Insert, Update, Delete, Login, LoginFailed, Import, Export, Backup, Restore, ClearData, Merge};
}

namespace {

// Keys are lower case and every lookup lowers the name first, so "Custom", "custom" and "CUSTOM"
// all find 客户资料. A table is audited exactly when it is a key here.
const QHash<QString, QString> &captions()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("custom"), QStringLiteral("客户资料")},
        {QStringLiteral("contact"), QStringLiteral("回访记录")},
        {QStringLiteral("t_schedule"), QStringLiteral("维修记录")},
        {QStringLiteral("t_bill"), QStringLiteral("投诉记录")},
        {QStringLiteral("t_sale"), QStringLiteral("销售单")},
        {QStringLiteral("t_saledetail"), QStringLiteral("销售单明细")},
        {QStringLiteral("t_goods"), QStringLiteral("商品")},
        {QStringLiteral("goods_category"), QStringLiteral("商品分类")},
        {QStringLiteral("t_other"), QStringLiteral("客户分类")},
        {QStringLiteral("admin"), QStringLiteral("操作员")},
        {QStringLiteral("t_part"), QStringLiteral("角色")},
        {QStringLiteral("t_userauthority"), QStringLiteral("操作员权限")},
        {QStringLiteral("t_partauthority"), QStringLiteral("角色权限")},
        {QStringLiteral("dict_leibie"), QStringLiteral("颜色")},
        {QStringLiteral("dict_modle"), QStringLiteral("更换配件")},
        {QStringLiteral("dict_custfrom"), QStringLiteral("维修方式")},
        {QStringLiteral("dict_custtype"), QStringLiteral("会员等级")},
        {QStringLiteral("dict_people"), QStringLiteral("公司人员")},
        {QStringLiteral("dict_custlevel"), QStringLiteral("维修人员")},
        {QStringLiteral("dict_place"), QStringLiteral("购买地点")},
        {QStringLiteral("dict_tslevel"), QStringLiteral("投诉级别")},
        {QStringLiteral("dict_zw"), QStringLiteral("故障类别")},
        {QStringLiteral("dict_jd"), QStringLiteral("净度")},
        {QStringLiteral("dict_sc"), QStringLiteral("手寸")},
        {QStringLiteral("dict_cleardata"), QStringLiteral("数据初始化项目")},
        {QStringLiteral("citytel"), QStringLiteral("地区电话区号")},
        {QStringLiteral("t_softinfo"), QStringLiteral("软件设置")},
        {QStringLiteral("info"), QStringLiteral("公司信息")},
        {QStringLiteral("t_system"), QStringLiteral("系统功能")},
    };
    return names;
}

// Columns that name a record, listed first in a row's summary.
const QStringList &namingColumns()
{
    // Compared with lower-cased field names, so "CustCode" and "custcode" both count as naming
    // columns.
    static const QStringList names = {
        QStringLiteral("custcode"), QStringLiteral("company"), QStringLiteral("danhao"), QStringLiteral("billcode"),
        QStringLiteral("goodscode"), QStringLiteral("goodsname"), QStringLiteral("username"), QStringLiteral("partname"),
        QStringLiteral("code"), QStringLiteral("name"),
    };
    return names;
}

// Gives a value's text in its stored form, so before and after values compare in one form. A null
// gives empty text. Line breaks become blanks so the detail stays on one line.
QString shown(const QVariant &value)
{
    const QVariant stored = SqlDialect::toStorage(value);
    if (stored.isNull())
        return QString();
    QString text = stored.toString();
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    return text;
}

// The order key beside a name is made from the name; it says nothing more.
bool isOrderKey(const QString &field)
{
    // Matches any column ending in Sort, in any case, such as "CompanySort".
    return field.endsWith(QLatin1String("Sort"), Qt::CaseInsensitive);
}

bool isPassword(const QString &field)
{
    return field.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

QString cut(QString text)
{
    // A text of 2001 characters keeps its first 1999 and gains "…", so the result is exactly
    // kDetailLength (2000) characters long.
    if (text.size() > kDetailLength)
        text = text.left(kDetailLength - 1) + QStringLiteral("…");
    return text;
}

} // namespace

bool audited(const QString &table)
{
    return captions().contains(table.toLower());
}

QString tableCaption(const QString &table)
{
    // An unlisted table is returned as it was passed in, not lowered.
    return captions().value(table.toLower(), table);
}

QList<std::pair<QString, QString>> tableCaptions()
{
    QList<std::pair<QString, QString>> list;
    // Follows the hash's iteration order, which is not sorted.
    for (auto it = captions().cbegin(); it != captions().cend(); ++it)
        list.append({it.key(), it.value()});
    return list;
}

QString workstation()
{
    return QSysInfo::machineHostName();
}

// Example: fields {Company, Password} with before {"A", "x"} and after {"B", "y"} give "Company: A
// → B; Password: 已更改".
QString changes(const QStringList &fields, const QVariantList &before, const QVariantList &after)
{
    QStringList parts;
    for (int i = 0; i < fields.size(); ++i) {
        if (isOrderKey(fields[i]))
            continue;
        // QList::value(i) gives an empty QVariant past the end, so a field missing from either
        // list counts as null.
        const QString was = shown(before.value(i)), now = shown(after.value(i));
        if (was == now)
            continue;
        // A password's old and new values are never written, only the fact that it changed.
        parts << (isPassword(fields[i]) ? fields[i] + QStringLiteral(": 已更改")
                                        : QStringLiteral("%1: %2 → %3").arg(fields[i], was, now));
    }
    return cut(parts.join(QStringLiteral("; ")));
}

QString rowSummary(const QStringList &fields, const QVariantList &values)
{
    // Naming columns go first, in row order, and the rest follow. Example: fields {Tel, CustCode,
    // NameSort} with values {"123", "KH1", "x"} give "CustCode=KH1, Tel=123". NameSort is dropped,
    // and so are empty values.
    QStringList first, rest;
    for (int i = 0; i < fields.size(); ++i) {
        const QString value = shown(values.value(i));
        if (value.isEmpty() || isOrderKey(fields[i]) || isPassword(fields[i]))
            continue;
        (namingColumns().contains(fields[i].toLower()) ? first : rest) << fields[i] + u'=' + value;
    }
    return cut((first + rest).join(QStringLiteral(", ")));
}

QString rowSummary(const QSqlRecord &stored)
{
    // The names as the schema spells them, on either engine.
    QSqlRecord row = stored;
    // Respelling is done on a copy, so the caller's record keeps its names.
    SchemaSpelling::respell(row);
    QStringList fields;
    QVariantList values;
    for (int i = 0; i < row.count(); ++i) {
        fields << row.fieldName(i);
        values << row.value(i);
    }
    return rowSummary(fields, values);
}

bool write(const QSqlDatabase &db, const Entry &entry, QString *error)
{
    // An empty user in the entry means the operator of the current session.
    const QString user = entry.user.isEmpty() ? CurrentOperator().UserName : entry.user;
    // LogTime is local time as fixed-width "yyyy-MM-dd HH:mm:ss" text, so comparing it as text
    // orders it by time, which rowsSince() relies on. exec on db does not repeat an insert after a
    // lost connection, so the row is written at most once.
    return BoundStatement::exec(
            db,
            QStringLiteral("insert into T_Log (LogTime, UserName, Workstation, Action, TableName, RecordKey, Detail) "
                           "values (?, ?, ?, ?, ?, ?, ?)"),
            {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), user, workstation(),
             entry.action, entry.table, entry.key, cut(entry.detail)},
            error);
}

namespace {
const QString kColumns = QStringLiteral("LogTime, UserName, Workstation, Action, TableName, RecordKey, Detail");
}

QList<QVariantList> rowsSince(const QSqlDatabase &db, const QDateTime &since)
{
    QList<QVariantList> rows;
    QSqlQuery q(db);
    // The moment is formatted the same way write() formats LogTime. Ordering by LogID gives the
    // order the rows were written in. If the query fails, an empty list is returned.
    if (!BoundStatement::exec(q, QStringLiteral("select %1 from T_Log where LogTime >= ? order by LogID").arg(kColumns),
                              {since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}))
        return rows;
    while (q.next()) {
        QVariantList row;
        // 7 is the number of columns in kColumns. LogID is not read, so append() leaves the
        // numbering to the target database.
        for (int i = 0; i < 7; ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

bool append(const QSqlDatabase &db, const QList<QVariantList> &rows, QString *error)
{
    // Stops at the first row that fails. Rows inserted before it stay unless the caller's
    // transaction is rolled back.
    for (const QVariantList &row : rows)
        if (!BoundStatement::exec(db, QStringLiteral("insert into T_Log (%1) values (?, ?, ?, ?, ?, ?, ?)").arg(kColumns),
                                  row, error))
            return false;
    return true;
}

bool ensureTable(const QSqlDatabase &db, QString *error)
{
    // A table with any columns counts as present, so nothing is created.
    if (!SqlDialect::tableColumns(db, QLatin1String(Table)).isEmpty())
        return true;
    // Each engine has its own spelling of an auto-numbered key.
    const QString key = SqlDialect::isPostgres(db) ? QStringLiteral("LogID SERIAL PRIMARY KEY")
                                                   : QStringLiteral("LogID INTEGER PRIMARY KEY AUTOINCREMENT");
    // The index is created only if the table was created.
    const bool ok =
            BoundStatement::exec(db,
                                 QStringLiteral("CREATE TABLE IF NOT EXISTS T_Log (%1, LogTime TEXT, UserName TEXT, "
                                                "Workstation TEXT, Action TEXT, TableName TEXT, RecordKey TEXT, "
                                                "Detail TEXT)")
                                         .arg(key),
                                 {}, error)
            && BoundStatement::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Log_LogTime ON T_Log (LogTime)"),
                                    {}, error);
    // Runs whatever the outcome of the two statements.
    SqlDialect::forgetTables(db);
    return ok;
}

} // namespace AuditLog
