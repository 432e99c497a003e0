#include "cli/CliMaintenance.h"
#include "core/maintenance/DatabaseBackup.h"
#include "core/base/SingleInstance.h"
#include "cli/CliDatabase.h"
#include "core/db/U_Data.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

// Backup and restore work on database files only.
bool isFile(const CliDatabase &data, QTextStream &err)
{
    if (!data)
        return false;
    if (data->databaseFile().isEmpty()) {
        err << "只有 SQLite 数据库文件可以备份和恢复" << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

namespace CliMaintenance {

int backup(const QStringList &args, const QString &db, QTextStream &out, QTextStream &err)
{
    if (args.size() != 2 || args[0] != u"--to") {
        err << "用法: aftersales-cli backup --to DIR" << Qt::endl;
        return 2;
    }
    const QString folder = QFileInfo(args[1]).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
        err << "无法建立文件夹: " << folder << Qt::endl;
        return 1;
    }
    const CliDatabase data(db, err);
    if (!isFile(data, err))
        return 1;
    QString error;
    const QString written = DatabaseBackup::backupToFolder(data->databaseFile(), folder, QDate::currentDate(), &error);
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
    const bool force = files.removeAll(QStringLiteral("--force")) > 0;
    if (files.size() != 1) {
        err << "用法: aftersales-cli restore FILE [--force]" << Qt::endl;
        return 2;
    }
    // Held until the restore is done, so the program cannot start meanwhile.
    const auto lock = SingleInstance::acquire();
    if (!lock && !force) {
        err << "售后管理软件正在运行,请先退出程序再恢复数据库(或使用 --force)" << Qt::endl;
        return 1;
    }
    const CliDatabase data(db, err);
    if (!isFile(data, err))
        return 1;
    QString error;
    const auto outcome = DatabaseBackup::restore(data.get(), QFileInfo(files[0]).absoluteFilePath(), &error);
    if (outcome != DatabaseBackup::Outcome::Restored) {
        err << "数据恢复失败!" << ' ' << error << Qt::endl;
        return 1;
    }
    out << "数据恢复成功!" << ' ' << QDir::toNativeSeparators(data->databaseFile()) << Qt::endl;
    return 0;
}

} // namespace CliMaintenance
