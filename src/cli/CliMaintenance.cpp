#include "cli/CliMaintenance.h"
#include "core/maintenance/DatabaseBackup.h"
#include "core/base/SingleInstance.h"
#include "cli/CliDatabase.h"
#include "core/db/U_Data.h"
#include "core/db/DatabaseFile.h"
#include "core/db/PostgresAddress.h"
#include "core/maintenance/DatabaseMigration.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

// The database the command works on, a file or a server's database.
QString shownDatabase(const CliDatabase &data)
{
    return DatabaseBackup::describe(data->connectionString());
}

} // namespace

namespace CliMaintenance {

int backup(const QStringList &args, const QString &db, QTextStream &out, QTextStream &err)
{
    // Exactly two arguments, in this order: --to DIR.
    if (args.size() != 2 || args[0] != u"--to") {
        err << "用法: aftersales-cli backup --to DIR" << Qt::endl;
        return 2;
    }
    // Made absolute so the messages name the full folder, whatever the working directory.
    const QString folder = QFileInfo(args[1]).absoluteFilePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        err << "无法建立文件夹: " << folder << Qt::endl;
        return 1;
    }
    const CliDatabase data(db, err);
    if (!data)
        return 1;
    QString error;
    // An empty path back means the backup failed, with the reason in error.
    const QString written = DatabaseBackup::backupDatabase(data.get(), folder, QDate::currentDate(), &error);
    if (written.isEmpty()) {
        err << "备份失败!" << ' ' << error << Qt::endl;
        return 1;
    }
    out << "备份成功,文件备份在:" << QDir::toNativeSeparators(written) << Qt::endl;
    return 0;
}

int restore(const QStringList &args, const QString &db, QTextStream &out, QTextStream &err)
{
    QStringList files = args;
    // --force may stand anywhere, and every copy of it is removed, so the backup file must be the
    // one argument left.
    const bool force = files.removeAll(QStringLiteral("--force")) > 0;
    if (files.size() != 1) {
        err << "用法: aftersales-cli restore FILE [--force]" << Qt::endl;
        return 2;
    }
    // Held until the restore is done, so the program cannot start meanwhile.
    const auto lock = SingleInstance::acquire();
    // Without --force, a lock held elsewhere stops the restore; with --force the restore goes on
    // even without the lock.
    if (!lock && !force) {
        err << "售后管理软件正在运行,请先退出程序再恢复数据库(或使用 --force)" << Qt::endl;
        return 1;
    }
    const CliDatabase data(db, err);
    if (!data)
        return 1;
    // Another copy of the program with the database file open, on this or
    // another workstation, is known by its lock on the database. On a
    // server the others may stay connected: the restore is one transaction.
    if (!force && !data->databaseFile().isEmpty()
        && DatabaseFile::openElsewhere(data->databaseFile()) == DatabaseFile::InUse::Yes) {
        err << "数据库正被其他程序使用,请先退出其他程序再恢复数据库(或使用 --force): "
            << QDir::toNativeSeparators(data->databaseFile()) << Qt::endl;
        return 1;
    }
    QString error;
    // The backup file's path is made absolute before DatabaseBackup sees it.
    const auto outcome = DatabaseBackup::restore(data.get(), QFileInfo(files[0]).absoluteFilePath(), &error);
    if (outcome != DatabaseBackup::Outcome::Restored) {
        err << "数据恢复失败!" << ' ' << error << Qt::endl;
        return 1;
    }
    out << "数据恢复成功!" << ' ' << shownDatabase(data) << Qt::endl;
    return 0;
}

int migrate(const QStringList &args, QTextStream &out, QTextStream &err, bool terminal)
{
    QString from, to;
    // Options are read in pairs, so --from and --to may come in either order.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--from")
            from = args[i + 1];
        else if (args[i] == u"--to")
            to = args[i + 1];
    }
    // The count check rejects extra or unknown words, which the pair loop skips without a word.
    if (args.size() != 4 || from.isEmpty() || to.isEmpty()) {
        err << "用法: aftersales-cli migrate --from FILE.db --to postgresql://用户:密码@主机:端口/数据库" << Qt::endl;
        return 2;
    }
    // Checked before anything is copied, so a mistyped target never starts a migration.
    if (!PostgresAddress::isAddress(to)) {
        err << "目标必须是 postgresql:// 地址: " << to << Qt::endl;
        return 2;
    }
    out << "迁移 " << QDir::toNativeSeparators(QFileInfo(from).absoluteFilePath()) << " -> "
        << PostgresAddress::shown(to) << Qt::endl;
    // The callback writes only on a terminal; the leading \r redraws the same line at each new
    // percentage.
    const auto result = DatabaseMigration::migrate(QFileInfo(from).absoluteFilePath(), to, [&](int percent) {
        if (terminal)
            err << "\r迁移中... " << percent << "%" << Qt::flush;
    });
    // Ends the progress line so the output after it starts on a line of its own.
    if (terminal)
        err << '\n' << Qt::flush;
    // Notes are printed whether or not the migration succeeded, ahead of any error.
    for (const QString &note : result.notes)
        out << "注意: " << note << Qt::endl;
    if (!result.ok) {
        err << "迁移失败! " << result.error << Qt::endl;
        return 1;
    }
    // One line per table, its name padded to 20 characters, then its row count.
    for (const auto &t : result.tables)
        out << "  " << t.table.leftJustified(20) << ' ' << t.rows << Qt::endl;
    out << "迁移完成: " << result.tables.size() << " 个表, " << result.rows << " 行，各表行数已核对";
    if (result.valuesNotKept > 0)
        out << "；" << result.valuesNotKept << " 个值未能原样保留（见上面的说明）";
    out << Qt::endl;
    return 0;
}

} // namespace CliMaintenance
