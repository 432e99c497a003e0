#include "core/maintenance/ServerBackup.h"
#include "core/base/AppPaths.h"
#include "core/base/FileErrors.h"
#include "core/base/WorkFile.h"
#include "core/db/DatabaseError.h"
#include "core/db/DatabaseFile.h"
#include "core/db/ScopedConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <QUrlQuery>
#include <QVersionNumber>

#include <filesystem>
#include <system_error>

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

const QString kStagePrefix = QStringLiteral(".server_copy_");
const QString kStageSuffix = QStringLiteral(".part");

// A value of a libpq connection string, quoted.
QString conninfoValue(const QString &value)
{
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

// The address as a libpq connection string without the password, and the
// environment that carries the password to the client program.
struct Invocation {
    QString conninfo;
    QProcessEnvironment env;
};

Invocation invocation(const QString &address)
{
    const QUrl url(address.trimmed());
    QStringList parts;
    if (!url.host().isEmpty())
        parts << QStringLiteral("host=") + conninfoValue(url.host());
    if (url.port() > 0)
        parts << QStringLiteral("port=") + QString::number(url.port());
    if (!url.userName().isEmpty())
        parts << QStringLiteral("user=") + conninfoValue(url.userName());
    parts << QStringLiteral("dbname=") + conninfoValue(url.path().mid(1));
    parts << QStringLiteral("connect_timeout=5");
    const QUrlQuery query(url);
    QString password = url.password();
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first == u"password")
            password = item.second;   // never on the command line
        else
            parts << item.first + u'=' + conninfoValue(item.second);
    }

    Invocation inv;
    inv.conninfo = parts.join(u' ');
    inv.env = QProcessEnvironment::systemEnvironment();
    if (!password.isEmpty())
        inv.env.insert(QStringLiteral("PGPASSWORD"), password);
    // Messages of the server in English, which is what errorText reads.
    inv.env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    inv.env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    return inv;
}

struct Run {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    Run r;
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    r.started = p.waitForStarted(30000);
    if (!r.started)
        return r;
    p.closeWriteChannel();
    p.waitForFinished(-1);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

// What went wrong in a run of a client program, for the clerk.
QString errorText(const QString &toolName, const Run &r)
{
    if (!r.started)
        return QStringLiteral("无法运行 %1").arg(toolName);
    const QString detail = r.err.isEmpty() ? QStringLiteral("%1 退出代码 %2").arg(toolName).arg(r.exitCode) : r.err;
    struct Meaning {
        const char *pattern;
        const char16_t *text;
    };
    static const Meaning meanings[] = {
        {"password authentication failed|no password supplied|authentication failed",
         u"数据库服务器拒绝登录：用户名或密码错误"},
        {"server version mismatch|aborting because of server version",
         u"PostgreSQL 客户端程序的版本比数据库服务器旧，请安装与服务器相同或更新版本的客户端程序"},
        {"database \"[^\"]*\" does not exist", u"服务器上没有这个数据库"},
        {"lock timeout", u"数据库正被其他工作站使用，等待 30 秒后仍无法恢复"},
    };
    for (const Meaning &m : meanings) {
        const QRegularExpression re(QString::fromLatin1(m.pattern), QRegularExpression::CaseInsensitiveOption);
        if (re.match(detail).hasMatch())
            return QString::fromUtf16(m.text) + QStringLiteral("\n详细信息: ") + detail;
    }
    return DatabaseError::userText(detail);
}

QString missingTool(const QString &name)
{
    return QStringLiteral("找不到 PostgreSQL 客户端程序 %1，请安装 PostgreSQL 客户端（或用 AFTERSALES_PG_BIN 指明其文件夹）")
        .arg(name);
}

// The names of the tables a dump holds, in lower case, from its table of
// contents (pg_restore -l): lines such as "215; 1259 16390 TABLE public custom postgres".
bool dumpContents(const QString &file, QStringList *toc, QSet<QString> *tables, QString *error)
{
    const QString pgRestore = ServerBackup::tool(QStringLiteral("pg_restore"));
    if (pgRestore.isEmpty())
        return fail(error, missingTool(QStringLiteral("pg_restore")));
    if (!QFileInfo(file).isFile())
        return fail(error, QStringLiteral("文件不存在: ") + file);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    const Run r = run(pgRestore, {QStringLiteral("-l"), file}, env);
    if (r.exitCode != 0) {
        // A file pg_restore cannot read is named as such; the program's
        // own words are of no use to the clerk there.
        static const QRegularExpression notAnArchive(
            QStringLiteral("does not appear to be a valid archive|input file is too short|did not find magic string|unsupported version"));
        if (notAnArchive.match(r.err).hasMatch())
            return fail(error, QStringLiteral("%1 不是 PostgreSQL 备份文件，或文件已损坏").arg(file));
        return fail(error, file + QStringLiteral(": ") + errorText(QStringLiteral("pg_restore"), r));
    }
    static const QRegularExpression table(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+) "));
    *toc = QString::fromUtf8(r.out).split(u'\n');
    for (const QString &line : std::as_const(*toc)) {
        const auto m = table.match(line);
        if (m.hasMatch())
            tables->insert(m.captured(1).toLower());
    }
    return true;
}

bool checkTables(const QString &file, const QSet<QString> &tables, QString *error)
{
    QStringList missing;
    for (const QString &t : DatabaseFile::requiredTables())
        if (!tables.contains(t.toLower()))
            missing << t;
    if (!missing.isEmpty())
        return fail(error, QStringLiteral("%1 不是本系统的数据库备份，缺少数据表: %2").arg(file, missing.join(QStringLiteral(", "))));
    return true;
}

} // namespace

namespace ServerBackup {

QString extension()
{
    return QStringLiteral(".dump");
}

QString backupFileName(const QDate &date)
{
    return QStringLiteral("server_bak") + date.toString(QStringLiteral("yyyy-MM-dd")) + extension();
}

QString safetyFileName(const QDateTime &when)
{
    return QStringLiteral("server_before_clear_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + extension();
}

QString safetyFolder()
{
    return ExeDir() + QStringLiteral("DataBase");
}

QString tool(const QString &name)
{
    const QString chosen = qEnvironmentVariable("AFTERSALES_PG_BIN");
    if (!chosen.isEmpty())
        return QStandardPaths::findExecutable(name, {chosen});
    // The newest installed version first.
    QList<QVersionNumber> versions;
    const QDir installed(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &v : installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        versions << QVersionNumber::fromString(v);
    std::sort(versions.begin(), versions.end(), std::greater<>());
    for (const QVersionNumber &v : std::as_const(versions)) {
        const QString found = QStandardPaths::findExecutable(name, {installed.filePath(v.toString() + QStringLiteral("/bin"))});
        if (!found.isEmpty())
            return found;
    }
    return QStandardPaths::findExecutable(name);
}

bool isSystemDump(const QString &file, QString *error)
{
    QStringList toc;
    QSet<QString> tables;
    return dumpContents(file, &toc, &tables, error) && checkTables(file, tables, error);
}

bool dump(const QString &address, const QString &destination, QString *error)
{
    const QString pgDump = tool(QStringLiteral("pg_dump"));
    if (pgDump.isEmpty())
        return fail(error, missingTool(QStringLiteral("pg_dump")));
    const QString target = QFileInfo(destination).absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir(folder).exists())
        return fail(error, QStringLiteral("文件夹不存在: ") + folder);

    // A copy of an earlier run that was interrupted goes first.
    WorkFile::removeStale(folder, kStagePrefix, kStageSuffix);
    WorkFile staged;
    if (!staged.create(folder, kStagePrefix, kStageSuffix, {}, error))
        return false;
    const Invocation inv = invocation(address);
    // pg_dump reads the whole database in one snapshot, so the copy is
    // consistent while other workstations go on writing.
    const Run r = run(pgDump, {QStringLiteral("--format=custom"), QStringLiteral("--file=") + staged.path(),
                               QStringLiteral("--dbname=") + inv.conninfo},
                      inv.env);
    if (r.exitCode != 0) {
        if (FileErrors::diskFull(folder))
            return fail(error, FileErrors::diskFullMessage(target));
        return fail(error, errorText(QStringLiteral("pg_dump"), r));
    }
    QString checkError;
    if (!isSystemDump(staged.path(), &checkError))
        return fail(error, QStringLiteral("副本检查失败: ") + checkError);

    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(staged.path().toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec)
        return fail(error, target + QStringLiteral(": ") + QString::fromStdString(ec.message()));
    staged.keep();
    return true;
}

QString backupToFolder(const QString &address, const QString &folder, const QDate &date, QString *error)
{
    const QString destination = QDir(folder).absoluteFilePath(backupFileName(date));
    return dump(address, destination, error) ? destination : QString();
}

QString safetyCopy(const QString &address, const QDateTime &when, QString *error)
{
    const QString folder = safetyFolder();
    if (!QDir().mkpath(folder)) {
        fail(error, QStringLiteral("无法建立文件夹: ") + folder);
        return {};
    }
    const QString destination = QDir(folder).absoluteFilePath(safetyFileName(when));
    return dump(address, destination, error) ? destination : QString();
}

bool restoreInto(const QString &address, const QString &file, QString *error)
{
    QStringList toc;
    QSet<QString> tables;
    if (!dumpContents(file, &toc, &tables, error) || !checkTables(file, tables, error))
        return false;
    const QString pgRestore = tool(QStringLiteral("pg_restore"));

    // An extension (citext) may be dropped or commented on by its owner
    // only, often the server's administrator rather than the shop's user,
    // and any error undoes the whole restore: the extensions the dump needs
    // are made beforehand when the database lacks them, and left as they are.
    static const QRegularExpression extension(QStringLiteral("^\\d+; \\d+ \\d+ EXTENSION - (\\S+)"));
    QTemporaryFile list;
    if (!list.open())
        return fail(error, QStringLiteral("无法建立临时文件: ") + list.errorString());
    QStringList extensions;
    for (const QString &line : std::as_const(toc)) {
        const auto m = extension.match(line);
        if (m.hasMatch())
            extensions << m.captured(1);
        else if (!line.contains(QLatin1String(" COMMENT - EXTENSION ")))
            list.write(line.toUtf8() + '\n');
    }
    list.close();
    if (!extensions.isEmpty()) {
        ScopedConnection target(address);
        if (!target.isOpen())
            return fail(error, DatabaseError::userText(target.error()));
        target.exec(QStringLiteral("SET client_min_messages TO warning"));
        for (const QString &name : std::as_const(extensions))
            if (!target.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS \"%1\"").arg(QString(name).replace(u'"', QStringLiteral("\"\"")))))
                return fail(error, DatabaseError::userText(target.error()));
    }

    Invocation inv = invocation(address);
    // A change of another workstation still running holds its tables; the
    // restore waits for it this long, then gives up with nothing changed.
    inv.env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=30000"));
    // One transaction: the old tables are dropped and the dump's made in
    // their place, or on any error nothing has changed.
    const Run r = run(pgRestore,
                      {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"), QStringLiteral("--clean"),
                       QStringLiteral("--if-exists"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                       QStringLiteral("--use-list=") + list.fileName(), QStringLiteral("--dbname=") + inv.conninfo, file},
                      inv.env);
    if (r.exitCode != 0)
        return fail(error, errorText(QStringLiteral("pg_restore"), r));
    return true;
}

} // namespace ServerBackup
