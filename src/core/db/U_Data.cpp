#include "core/db/U_Data.h"
#include "core/db/BoundStatement.h"
#include "core/base/AppPaths.h"
#include "core/base/Money.h"
#include "core/db/SqlDialect.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace {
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

    for (Dataset *detail : {Qry_Contact, Qry_Schedule, Qry_Bill, Qry_xs})
        detail->setMaster(Qry_Cust, QStringLiteral("CustCode"));

    Qry_BillDetail->setCachedUpdates(true);
    Qry_BillDetail->setTable(QStringLiteral("T_SALEDetail"), QStringLiteral("BillDetailID"));
    Qry_BillDetail->addCalculatedField(QStringLiteral("MONEY"), [this](const Dataset &ds, int row) -> QVariant {
        if (!m_billEditorOpen)
            return {};
        const Money m = Money::lineAmount(ds.value(row, QStringLiteral("SalePrice")).toDouble(),
                                          ds.value(row, QStringLiteral("Number")).toDouble(),
                                          ds.value(row, QStringLiteral("Discount")).toDouble());
        return m.toDouble();
    });
}

TFrm_Data::~TFrm_Data()
{
    disconnectDatabase();
    if (g_instance == this)
        g_instance = nullptr;
}

Dataset *TFrm_Data::make(const char *name, const QString &sql)
{
    auto *ds = new Dataset(QString::fromLatin1(name), this);
    ds->setConnectionName(QString::fromLatin1(ConnectionName));
    ds->setSql(sql);
    return ds;
}

Dataset *TFrm_Data::dataset(const QString &name) const
{
    for (Dataset *ds : findChildren<Dataset *>())
        if (ds->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

QSqlDatabase TFrm_Data::ADOConnection1() const
{
    return QSqlDatabase::database(QString::fromLatin1(ConnectionName), false);
}

QString TFrm_Data::databaseFile() const
{
    return m_connectionString.startsWith(QLatin1String("postgresql://")) ? QString() : m_connectionString;
}

bool TFrm_Data::startUp(const std::function<bool()> &useLocalDatabaseNextTime)
{
    QString error;
    if (connectDatabase(&error))
        return true;
    if (useLocalDatabaseNextTime && useLocalDatabaseNextTime())
        m_config->writeString(QStringLiteral("Config"), QStringLiteral("DBConn"), QString());
    return false;
}

bool TFrm_Data::connectDatabase(QString *error)
{
    disconnectDatabase();
    m_dbConn = m_config->readString(QStringLiteral("Config"), QStringLiteral("DBConn")).trimmed();
    return connectTo(m_dbConn.isEmpty() ? defaultDatabasePath() : m_dbConn, error);
}

bool TFrm_Data::connectTo(const QString &connectionString, QString *error)
{
    disconnectDatabase();
    m_connectionString = connectionString;
    const bool ok = m_connectionString.startsWith(QLatin1String("postgresql://"))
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
    for (Dataset *ds : findChildren<Dataset *>())
        ds->close();
    const QString name = QString::fromLatin1(ConnectionName);
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        SqlDialect::forgetTables(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool TFrm_Data::openSqlite(const QString &path, QString *error)
{
    auto fail = [&](const QString &e) {
        if (error)
            *error = e;
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("数据库文件不存在: %1").arg(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(ConnectionName));
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery q(db);
    // The first read tells whether the file is a database at all.
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master")) || !q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return fail(q.lastError().text());
    q.exec(QStringLiteral("PRAGMA busy_timeout=5000"));
    return true;
}

bool TFrm_Data::openPostgres(const QString &address, QString *error)
{
    const QUrl url(address);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QString::fromLatin1(ConnectionName));
    db.setHostName(url.host());
    if (url.port() > 0)
        db.setPort(url.port());
    db.setUserName(url.userName());
    db.setPassword(url.password());
    db.setDatabaseName(url.path().mid(1));
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

bool TFrm_Data::OpenSql(Dataset *query, const QString &sql, const QVariantMap &params)
{
    query->close();
    QString oneLine = sql;
    oneLine.replace(u'\n', u' ').replace(u'\r', u' ');
    query->clearParams();
    const bool ok = query->open(oneLine, params);
    m_error = ok ? QString() : query->lastError();
    return ok;
}

bool TFrm_Data::ExecSql(const QString &sql, const QVariantList &values)
{
    m_error.clear();
    return BoundStatement::exec(ADOConnection1(), sql, values, &m_error);
}

void TFrm_Data::setBillEditorOpen(bool open)
{
    m_billEditorOpen = open;
}
