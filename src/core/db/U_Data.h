#pragma once
#include "core/db/Dataset.h"
#include "core/base/IniFile.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>
#include <memory>

// The data module: the configuration file, the one shared database
// connection and the shared datasets every window binds to. Created once at
// start; Frm_Data() reaches it from everywhere.
class TFrm_Data : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *ConnectionName = "ADOConnection1";

    explicit TFrm_Data(QObject *parent = nullptr);
    ~TFrm_Data() override;

    // The start-up step: read Config.ini, open the connection; on failure ask
    // whether to use the database beside the program next time (an empty
    // DBConn is then written). When DBConn is empty and the default database
    // is missing (a first start), createMissing is asked instead: it creates
    // the file at the path it is given and says whether it did, and the
    // connection is tried again. Returns DbConnected.
    // A server address kept without its password is opened with the
    // password from PostgreSQL's password file (~/.pgpass, PGPASSFILE); when
    // the server still asks for one, askPassword is given the address shown
    // and returns the password (empty: give up), up to three times. The
    // password is used for this session only.
    bool startUp(const std::function<bool()> &useLocalDatabaseNextTime,
                 const std::function<bool(const QString &path)> &createMissing = {},
                 const std::function<QString(const QString &address)> &askPassword = {});
    // Opens the connection described by DBConn (or the default database)
    // without asking anything.
    bool connectDatabase(QString *error = nullptr);
    // Opens the given SQLite file or postgresql:// address.
    bool connectTo(const QString &connectionString, QString *error = nullptr);
    void disconnectDatabase();

    IniFile &config() { return *m_config; }
    QSqlDatabase ADOConnection1() const;
    const QString &connectionString() const { return m_connectionString; }
    const QString &dbConn() const { return m_dbConn; }
    // The SQLite file in use; empty for PostgreSQL.
    QString databaseFile() const;
    bool DbConnected = false;
    // The database file cannot be written: it was opened read-only. Every
    // reading command and window works; a save fails.
    bool readOnly() const { return m_readOnly; }
    // What the status bar and standard error say of a read-only database.
    static QString readOnlyNotice();

    // How long a busy database is waited for, in ms (the connect time-out).
    static constexpr int kBusyTimeoutMs = 5000;

    // Closes the dataset, replaces its statement and opens it.
    bool OpenSql(Dataset *query, const QString &sql, const QVariantMap &params = {});
    // Runs a statement that returns no rows on the shared connection.
    bool ExecSql(const QString &sql, const QVariantList &values = {});
    QString lastError() const { return m_error; }

    Dataset *dataset(const QString &name) const;

    // The line money of the sales lines is computed only while a bill editor
    // exists; the editor switches this on and off.
    void setBillEditorOpen(bool open);
    bool billEditorOpen() const { return m_billEditorOpen; }

    // The current customer and its records, bound by :CustCode.
    Dataset *Qry_Cust, *Qry_Contact, *Qry_Schedule, *Qry_Bill, *Qry_xs;
    // The lines of the bill being edited (the sales bill editor, cached).
    Dataset *Qry_BillDetail;
    // The goods list and its editor.
    Dataset *Qry_Goods;
    // The dictionary lists, the company settings, the software settings and
    // the grid column model.
    Dataset *Qry_Other, *Qry_Custom, *Qry_SoftInfo, *Qry_FieldShow;
    // The industry statistics report.
    Dataset *Qry_HY;
    // The spreadsheet import: its heading map and the customer table it fills.
    Dataset *Qry_Import, *Custom;
    // Scratch queries for counts, texts, deletions and statements of any window.
    Dataset *Qry_Count, *Qry_Temp, *Qry_Str, *Qry_Del, *Qry_Sql;

private:
    Dataset *make(const char *name, const QString &sql = QString());
    bool openSqlite(const QString &path, QString *error);
    bool openSqliteOnce(const QString &path, QString *error, bool *busy);
    static void announceReadOnly(const QString &path);
    bool openPostgres(const QString &url, QString *error);

    std::unique_ptr<IniFile> m_config;
    QString m_dbConn;
    QString m_connectionString;
    QString m_error;
    bool m_billEditorOpen = false;
    bool m_readOnly = false;
};

TFrm_Data *Frm_Data();
