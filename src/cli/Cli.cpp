#include "cli/Cli.h"
#include "core/base/AppPaths.h"
#include "core/base/AppVersion.h"
#include "cli/CliCheck.h"
#include "cli/CliDatabase.h"
#include "cli/CliExport.h"
#include "cli/CliImport.h"
#include "cli/CliMaintenance.h"
#include "cli/CliPinyin.h"
#include "cli/CliPrint.h"
#include "cli/CliReminders.h"
#include "cli/CliSales.h"
#include "cli/CliStats.h"
#include "core/db/DatabaseSetup.h"
#include "core/db/PostgresAddress.h"
#include "core/db/U_Data.h"

#include <QFileInfo>
#include <cstdio>
#include <unistd.h>
#include <functional>
#include <memory>

namespace {

struct Context {
    QStringList args;        // command arguments, options removed
    QString db;              // --db value
    QTextStream &out;
    QTextStream &err;

    // Opens the database for commands that work on one.
    CliDatabase openDatabase() const { return CliDatabase(db, err); }
};

struct Command {
    const char *name;
    const char *usage;
    const char *summary;
    std::function<int(Context &)> run;
};

int initDb(Context &c)
{
    if (c.args.size() > 1) {
        c.err << "用法: aftersales-cli init-db [PATH|postgresql://用户:密码@主机:端口/数据库]" << Qt::endl;
        return 2;
    }
    // Without a path: the program's default database (in the data folder).
    const QString given = c.args.isEmpty() ? defaultDatabasePath() : c.args[0];
    QString error;
    const bool server = PostgresAddress::isAddress(given);
    const QString target = server ? given : QFileInfo(given).absoluteFilePath();
    if (!DatabaseSetup::createDatabase(target, &error)) {
        c.err << error << Qt::endl;
        return 1;
    }
    c.out << "已建立数据库: " << (server ? PostgresAddress::shown(target) : target) << Qt::endl;
    return 0;
}

int exportList(Context &c)
{
    const auto data = c.openDatabase();
    return data ? CliExport::run(*data, c.args, c.out, c.err) : 1;
}

const std::vector<Command> &commands()
{
    static const std::vector<Command> list = {
        {"init-db", "init-db [PATH|postgresql://…]", "从 schema.sql 和 seed.sql 建立新的数据库文件，或在 PostgreSQL 服务器上建立数据库（不覆盖已有的）；不给路径时建立程序默认使用的数据库", initDb},
        {"export", "export KEY --out FILE [--sort FIELD[,FIELD DESC]]", "把列表（如 Custom）按其显示列导出为 .xls、.xlsx 或 .csv 文件，可按字段排序（中文按拼音）", exportList},
        {"stats", "stats KEY --from DATE --to DATE",
         "统计报表（cptj hytj sftj gztj gcstj dqtj gytj cpgz wxf），可加 --filter TEXT 和 --out FILE",
         [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliStats::run(*data, c.args, c.out, c.err) : 1;
         }},
        {"backup", "backup --to DIR", "把正在使用的数据库备份到文件夹 DIR（server_bak日期.db；PostgreSQL 服务器为 .dump，用 pg_dump）",
         [](Context &c) { return CliMaintenance::backup(c.args, c.db, c.out, c.err); }},
        {"restore", "restore FILE [--force]", "用备份文件恢复数据库（程序运行时需 --force）",
         [](Context &c) { return CliMaintenance::restore(c.args, c.db, c.out, c.err); }},
        {"migrate", "migrate --from FILE.db --to URL",
         "把 SQLite 数据库文件的全部数据迁移到 PostgreSQL 服务器上的新数据库 URL（postgresql://…；编号保留，行数核对；目标已有数据时拒绝）",
         [](Context &c) { return CliMaintenance::migrate(c.args, c.out, c.err, isatty(fileno(stderr))); }},
        {"import", "import FILE [--sheet NAME] [--update] [--skip-missing] [--dry-run]",
         "按导入窗口保存的字段对应，把表格（.xls、.xlsx、.ods、.csv、制表符分隔的文本、网页表格）中的客户导入数据库；"
         "--sheet 选择工作表（默认打开时显示的那一页）；--update 按编号更新已有客户；"
         "--skip-missing 不导入表中没有的列标题；--dry-run 只检查不保存",
         [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliImport::run(*data, c.args, c.out, c.err, isatty(fileno(stderr))) : 1;
         }},
        {"pinyin", "pinyin TEXT...", "显示每段文字的拼音首字母（与客户姓名的拼音码相同），每段一行",
         [](Context &c) { return CliPinyin::run(c.args, c.out, c.err); }},
        {"check", "check [--repair-keys]",
         "检查数据库：文件完好、本系统的标记与版本、重复的编号、失去客户或销售单的记录；有问题时返回 1；"
         "--repair-keys 先重建客户姓名、编号和商品编码的排序键（其他程序写入记录之后）",
         [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliCheck::run(*data, c.args, c.out, c.err) : 1;
         }},
        {"reminders", "reminders [--date yyyy-mm-dd]", "列出当天（或指定日期）到期的回访提醒和客户生日、纪念日，每条一行",
         [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliReminders::run(*data, c.args, c.out, c.err) : 1;
         }},
        {"sales", "sales --from DATE --to DATE [--out FILE]",
         "列出期间（含首尾两天）的销售明细和合计；--out 按扩展名写 .csv、.xls 或 .xlsx 文件",
         [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliSales::run(*data, c.args, c.out, c.err) : 1;
         }},
        {"capital", "capital AMOUNT [--bill]", "显示金额的大写（每一位都写出）；--bill 为销售单上的写法（如 贰佰元整）",
         [](Context &c) { return CliPrint::capital(c.args, c.out, c.err); }},
        {"print", "print REPORT --out FILE.pdf", "把报表（frx_user、frx_label、frx_wx、frx_AN、frx_bill、frx_envelop）生成 PDF 文件；"
                                                 "--customer CODE 只印该客户，frx_Bills 需 --bill 单号",
         [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliPrint::print(*data, c.args, c.out, c.err) : 1;
         }},
    };
    return list;
}

void printHelp(QTextStream &out)
{
    out << "售后服务管理系统 命令行工具\n\n"
        << "用法: aftersales-cli [--db PATH] COMMAND [ARGS...]\n\n"
        << "命令:\n";
    for (const Command &c : commands())
        out << "  " << QString::fromUtf8(c.usage).leftJustified(34) << QString::fromUtf8(c.summary) << '\n';
    out << "\n选项:\n"
        << "  --db PATH                         使用指定的数据库文件或 postgresql:// 地址（默认为程序使用的数据库）\n"
        << "  --help                            显示本帮助\n"
        << "  --version                         显示版本\n";
    out.flush();
}

} // namespace

namespace Cli {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Context ctx{{}, {}, out, err};
    QString command;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == u"--help" || a == u"-h") {
            printHelp(out);
            return 0;
        }
        if (a == u"--version") {
            out << "aftersales-cli " << appVersion() << Qt::endl;
            return 0;
        }
        if (a == u"--db") {
            if (i + 1 >= arguments.size()) {
                err << "--db 需要一个路径" << Qt::endl;
                return 2;
            }
            ctx.db = arguments[++i];
        } else if (command.isEmpty()) {
            command = a;
        } else {
            ctx.args << a;
        }
    }
    if (command.isEmpty()) {
        printHelp(err);
        return 2;
    }
    for (const Command &c : commands())
        if (command == QString::fromUtf8(c.name))
            return c.run(ctx);
    err << "未知命令: " << command << "（见 aftersales-cli --help）" << Qt::endl;
    return 2;
}

} // namespace Cli
