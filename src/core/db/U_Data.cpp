/*
 * Holds the program's one data module. The constructor registers itself as the instance Frm_Data()
 * returns, reads its settings from Config.ini and creates the shared datasets as its children on
 * the named connection. startUp and connectDatabase both end in connectTo, which first closes
 * every dataset and removes the connection, then opens a PostgreSQL address or a SQLite file and
 * sets DbConnected when that succeeds. Either kind of database is checked to be one of ours before
 * anything is written to it, and only then is it upgraded. OpenSql and ExecSql keep their last
 * failure in m_error for lastError().
 */
#include "core/db/U_Data.h"
#include "core/db/PostgresAddress.h"
#include "core/db/BoundStatement.h"
#include "core/base/AppPaths.h"
#include "core/base/Money.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqlDialect.h"
#include "core/db/Collation.h"
#include "core/db/NameOrder.h"
#include "core/db/AuditLog.h"
#include "core/db/DatabaseError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>

namespace {
// Set by the constructor and cleared only by the destructor of that same instance, so Frm_Data()
// returns null before construction and after destruction.
TFrm_Data *g_instance = nullptr;
}

TFrm_Data *Frm_Data()
{
    return g_instance;
}

TFrm_Data::TFrm_Data(QObject *parent) : QObject(parent)
{
    g_instance = this;
    m_config = std::make_unique<IniFile>(ExeDir() + QStringLiteral("Config.ini"));

    // Only some datasets get a statement here; the rest get one later through OpenSql, which
    // replaces the statement on each open.
    Qry_Cust = make("Qry_Cust", QStringLiteral("select * from custom"));
    Qry_Contact = make("Qry_Contact", QStringLiteral("select * from contact"));
    Qry_Schedule = make("Qry_Schedule", QStringLiteral("SELECT *  FROM  T_Schedule"));
    Qry_Bill = make("Qry_Bill");
    Qry_xs = make("Qry_xs");
    Qry_BillDetail = make("Qry_BillDetail", QStringLiteral("select * from T_saleDetail"));
    Qry_Goods = make("Qry_Goods");
    Qry_Other = make("Qry_Other");
    Qry_Custom = make("Qry_Custom", QStringLiteral("select * from info"));
    Qry_SoftInfo = make("Qry_SoftInfo");
    Qry_FieldShow = make("Qry_FieldShow");
    Qry_HY = make("Qry_HY");
    Qry_Import = make("Qry_Import");
    Qry_Count = make("Qry_Count");
    Qry_Temp = make("Qry_Temp");
    Qry_Str = make("Qry_Str");
    Qry_Del = make("Qry_Del");
    Qry_Sql = make("Qry_Sql");
    Custom = make("Custom");

    // The customer's records take Qry_Cust as their master through CustCode.
    for (Dataset *detail : {Qry_Contact, Qry_Schedule, Qry_Bill, Qry_xs})
        detail->setMaster(Qry_Cust, QStringLiteral("CustCode"));

    Qry_BillDetail->setCachedUpdates(true);
    Qry_BillDetail->setTable(QStringLiteral("T_SALEDetail"), QStringLiteral("BillDetailID"));
    // MONEY is computed for each row from SalePrice, Number and Discount by Money::lineAmount;
    // while no bill editor is open it is a null value, and no line amount is worked out.
    Qry_BillDetail->addCalculatedField(QStringLiteral("MONEY"), [this](const Dataset &ds, int row) -> QVariant {
        if (!m_billEditorOpen)
            return {};
        const Money m = Money::lineAmount(ds.value(row, QStringLiteral("SalePrice")).toDouble(),
                                          ds.value(row, QStringLiteral("Number")).toDouble(),
                                          ds.value(row, QStringLiteral("Discount")).toDouble());
        return m.toDouble();
    });
}

// The datasets and the connection are closed before the children go. The instance pointer is
// cleared only if it still points here, so a newer instance stays reachable.
TFrm_Data::~TFrm_Data()
{
    disconnectDatabase();
    if (g_instance == this)
        g_instance = nullptr;
}

// Each dataset is a child of the module, named so that dataset() can find it, and refers to the
// shared connection only by its name, so the connection need not exist yet.
Dataset *TFrm_Data::make(const char *name, const QString &sql)
{
    auto *ds = new Dataset(QString::fromLatin1(name), this);
    ds->setConnectionName(QString::fromLatin1(ConnectionName));
    ds->setSql(sql);
    return ds;
}

// A linear, case-insensitive search over the child datasets: "qry_cust" finds Qry_Cust. Returns
// null when no name matches; when two names match, the first one findChildren lists wins.
Dataset *TFrm_Data::dataset(const QString &name) const
{
    for (Dataset *ds : findChildren<Dataset *>())
        if (ds->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

// Looks the connection up by name without opening it. When no connection of that name exists, the
// handle returned is invalid.
QSqlDatabase TFrm_Data::ADOConnection1() const
{
    return QSqlDatabase::database(QString::fromLatin1(ConnectionName), false);
}

QString TFrm_Data::databaseFile() const
{
    return PostgresAddress::isAddress(m_connectionString) ? QString() : m_connectionString;
}

// DBConn is tried first, as configured. The user is asked for a password only when DBConn is a
// server address without one and the server refused the password. Each answer is tried through
// connectTo and is never written to the configuration.
bool TFrm_Data::startUp(const std::function<bool()> &useLocalDatabaseNextTime,
                        const std::function<bool(const QString &path)> &createMissing,
                        const std::function<QString(const QString &address)> &askPassword)
{
    QString error;
    if (connectDatabase(&error))
        return true;
    const bool askable = askPassword && PostgresAddress::isAddress(m_dbConn) && !PostgresAddress::hasPassword(m_dbConn);
    // The loop goes on only while the latest failure is still a refused password; any other error
    // after an answer ends it.
    for (int attempt = 0; askable && attempt < 3 && DatabaseError::isPasswordRefused(error); ++attempt) {
        const QString password = askPassword(PostgresAddress::shown(m_dbConn));
        if (password.isEmpty())
            break;
        if (connectTo(PostgresAddress::withPassword(m_dbConn, password), &error))
            return true;
    }
    // A first start: there is no DBConn and no file at the default path. The result is whether the
    // file was created and could then be opened.
    if (m_dbConn.isEmpty() && !QFileInfo::exists(defaultDatabasePath()))
        return createMissing && createMissing(defaultDatabasePath()) && connectDatabase(&error);
    // An empty DBConn makes the next start use the default database; this start still returns
    // false.
    if (useLocalDatabaseNextTime && useLocalDatabaseNextTime())
        m_config->writeString(QStringLiteral("Config"), QStringLiteral("DBConn"), QString());
    return false;
}

// DBConn is read again from the configuration on every call and trimmed, so a value written in the
// meantime is the one used.
bool TFrm_Data::connectDatabase(QString *error)
{
    disconnectDatabase();
    m_dbConn = m_config->readString(QStringLiteral("Config"), QStringLiteral("DBConn")).trimmed();
    return connectTo(m_dbConn.isEmpty() ? defaultDatabasePath() : m_dbConn, error);
}

// Every open starts from nothing: datasets are closed, the named connection is removed and
// m_readOnly is reset, so the flag of an earlier file does not carry over. On failure the
// half-made connection is removed again.
bool TFrm_Data::connectTo(const QString &connectionString, QString *error)
{
    disconnectDatabase();
    m_connectionString = connectionString;
    m_readOnly = false;
    const bool ok = PostgresAddress::isAddress(m_connectionString)
                        ? openPostgres(m_connectionString, error)
                        : openSqlite(m_connectionString, error);
    if (ok)
        DbConnected = true;
    else
        QSqlDatabase::removeDatabase(QString::fromLatin1(ConnectionName));
    return ok;
}

void TFrm_Data::disconnectDatabase()
{
    // Datasets are closed first so that no query still uses the connection when it goes.
    for (Dataset *ds : findChildren<Dataset *>())
        ds->close();
    const QString name = QString::fromLatin1(ConnectionName);
    if (!QSqlDatabase::contains(name))
        return;
    {
        // The handle lives in its own block so that it is gone before removeDatabase, which
        // expects no handle of that connection to be in use.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // Cached table metadata for this connection is dropped, so a database opened later under
        // the same name is not described by this one's columns.
        SqlDialect::forgetTables(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool TFrm_Data::openSqlite(const QString &path, QString *error)
{
    // A copy starting up holds the file for a moment: a busy database is
    // tried again until the busy timeout has passed.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        bool busy = false;
        if (openSqliteOnce(path, error, &busy))
            return true;
        // Only a busy file is tried again: every 100 ms until 5000 ms have passed since the first
        // try. The failed connection is removed before each retry because openSqliteOnce adds it
        // again under the same name.
        if (!busy || waited.elapsed() >= kBusyTimeoutMs)
            return false;
        QSqlDatabase::removeDatabase(QString::fromLatin1(ConnectionName));
        QThread::msleep(100);
    }
}

bool TFrm_Data::openSqliteOnce(const QString &path, QString *error, bool *busy)
{
    auto fail = [&](const QString &e) {
        if (error)
            *error = e;
        return false;
    };
    // Nothing is written to a file before it is known to be ours: an empty
    // file or another program's database is left exactly as it is.
    const DatabaseFile::Inspection file = DatabaseFile::inspect(path);
    // A file that is not ours fails before any connection is added; busy is passed on from the
    // inspection so that openSqlite retries a file another copy holds.
    if (!file.ours) {
        *busy = file.busy;
        return fail(file.reason);
    }
    // Read-only comes from the inspection, not from a failed open; such a file is opened with
    // QSQLITE_OPEN_READONLY and skips every write below.
    m_readOnly = !file.writable;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(ConnectionName));
    db.setDatabaseName(path);
    // The busy timeout makes SQLite itself wait up to kBusyTimeoutMs for a lock on each statement.
    db.setConnectOptions(m_readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY").arg(kBusyTimeoutMs)
                                    : QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery q(db);
    auto failed = [&](const QSqlQuery &query) {
        // The native codes tested, or "locked" in the engine's text, mark the failure as busy so
        // that openSqlite tries again; any other failure ends the open at once.
        const QSqlError e = query.lastError();
        *busy = e.nativeErrorCode() == QLatin1String("5") || e.nativeErrorCode() == QLatin1String("6")
                || e.databaseText().contains(QLatin1String("locked"));
        return fail(e.text());
    };
    // The first read tells whether the file is a database at all.
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master")))
        return failed(q);
    // Text is ordered the Chinese way, by the statements and in memory alike.
    Collation::ensureRegistered(db);
    if (m_readOnly) {
        // Switching the journal mode would be a write.
        announceReadOnly(path);
        return true;
    }
    // SQLite keeps the journal mode in the file itself, so setting it is a write and has to come
    // after the read-only check.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return failed(q);
    // A statement still holding a row keeps the upgrade's units from
    // committing.
    q.finish();
    // The upgrade runs on every writable open, once the file is known to be ours and is in WAL
    // mode.
    DatabaseFile::upgrade(db);
    return true;
}

void TFrm_Data::announceReadOnly(const QString &path)
{
    // The notice is flushed at once, with the path in the platform's own separators.
    std::fprintf(stderr, "%s\n", qPrintable(readOnlyNotice() + QStringLiteral(": ") + QDir::toNativeSeparators(path)));
    std::fflush(stderr);
}

QString TFrm_Data::readOnlyNotice()
{
    return QStringLiteral("数据库文件是只读的，只能查看，不能保存");
}

bool TFrm_Data::openPostgres(const QString &address, QString *error)
{
    // PostgresAddress::open adds the connection under the shared name; when it fails, connectTo
    // removes the connection again.
    if (!PostgresAddress::open(QString::fromLatin1(ConnectionName), address, error)) {
        // Why the server refused, in Chinese: no such database, a wrong
        // password, no connection left, no server at that address.
        if (error)
            *error = DatabaseError::userText(*error);
        return false;
    }
    // As with a file, only a database of ours is used: one without our
    // tables is named, not written to.
    const QStringList missing = DatabaseFile::missingTables(ADOConnection1());
    // When every required table is missing, the database is empty or someone else's, so the
    // message asks for it to be set up rather than listing every table.
    if (missing.size() == DatabaseFile::requiredTables().size()) {
        if (error)
            *error = QStringLiteral("数据库 %1 中没有本系统的表，请先用 aftersales-cli init-db 建立")
                         .arg(PostgresAddress::shown(address));
        return false;
    }
    const DatabaseFile::ServerMark mark = DatabaseFile::serverMark(ADOConnection1());
    // The database is refused when only some tables are missing, or when its application id is set
    // and differs from ours; an id of 0 counts as not yet marked.
    if (!missing.isEmpty() || (mark.applicationId != 0 && mark.applicationId != DatabaseFile::kApplicationId)) {
        if (error)
            *error = missing.isEmpty()
                             ? QStringLiteral("数据库 %1 是其他程序的数据库，不是本系统的数据库").arg(PostgresAddress::shown(address))
                             : QStringLiteral("数据库 %1 不是本系统的数据库，缺少数据表: %2")
                                       .arg(PostgresAddress::shown(address), missing.join(QStringLiteral(", ")));
        return false;
    }
    // A database of ours made before the mark gets it.
    DatabaseFile::markServerDatabase(ADOConnection1());
    // A database made before codes were ordered by their numbers gets the
    // numeric order.
    Collation::upgradePostgres(ADOConnection1());
    // A database of an earlier version gets the order keys of its names.
    QString keysError;
    // keysError is reused for both steps; a failure in either only gives a warning, and the
    // connection still opens.
    if (!NameOrder::upgrade(ADOConnection1(), &keysError))
        qWarning("TFrm_Data: names keep their old order: %s", qPrintable(keysError));
    // A database of an earlier version gets the operations log.
    if (!AuditLog::ensureTable(ADOConnection1(), &keysError))
        qWarning("TFrm_Data: no operations log: %s", qPrintable(keysError));
    DatabaseFile::addMissingColumns(ADOConnection1());
    return true;
}

bool TFrm_Data::OpenSql(Dataset *query, const QString &sql, const QVariantMap &params)
{
    // The dataset is closed before its statement changes. Every line break, even one inside quoted
    // text, becomes a space, and the parameters bound at the last open are cleared so that only
    // params apply.
    query->close();
    QString oneLine = sql;
    oneLine.replace(u'\n', u' ').replace(u'\r', u' ');
    query->clearParams();
    const bool ok = query->open(oneLine, params);
    // Set on every call and cleared on success, so lastError() speaks only of the latest OpenSql
    // or ExecSql.
    m_error = ok ? QString() : query->lastError();
    return ok;
}

bool TFrm_Data::ExecSql(const QString &sql, const QVariantList &values)
{
    m_error.clear();
    // The values are bound in order; the engine's text is then rewritten for the clerk.
    if (BoundStatement::exec(ADOConnection1(), sql, values, &m_error))
        return true;
    m_error = DatabaseError::userText(m_error);
    return false;
}

void TFrm_Data::setBillEditorOpen(bool open)
{
    m_billEditorOpen = open;
}
