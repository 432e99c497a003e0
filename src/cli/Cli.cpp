/*
 * Parses the command line of aftersales-cli and dispatches to a fixed table of commands. The
 * options --db, and --user or --password-file before the command word, fill a Context; the first
 * other argument is the command and the rest become its arguments. For the matching command, the
 * operator logs in with the right the command needs, and the command runs with the login's
 * connection in Context::session, which is closed afterwards. The process's current operator is
 * put back on every return. Exit codes are 0 for success, 1 for failure, 2 for a usage error or
 * unknown command, or the login's refusal code.
 */
#include "cli/Cli.h"
#include "core/base/AppPaths.h"
#include "core/base/AppVersion.h"
#include "cli/CliCheck.h"
#include "cli/CliDatabase.h"
#include "cli/CliExport.h"
#include "cli/CliImport.h"
#include "cli/CliLog.h"
#include "cli/CliLogin.h"
#include "cli/CliMaintenance.h"
#include "cli/CliPiece.h"
#include "cli/CliPinyin.h"
#include "cli/CliPrint.h"
#include "cli/CliReminders.h"
#include "cli/CliSales.h"
#include "cli/CliStats.h"
#include "core/db/DatabaseSetup.h"
#include "core/db/PostgresAddress.h"
#include "core/db/U_Data.h"
#include "core/base/Session.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <cstdio>
#include <unistd.h>
#include <functional>
#include <memory>

namespace {

struct Context {
    QStringList args;        // command arguments, options removed
    QString db;              // --db value
    CliLogin::Credentials login;  // --user, --password-file
    QTextStream &out;
    QTextStream &err;

    // Filled by CliLogin::logIn. With a session, openDatabase wraps its data module without owning
    // it; without one, it opens db itself and reports any failure on err. Commands that work on
    // the database files directly drop the session first through closeSession.
    std::unique_ptr<CliDatabase> session;   // the connection the operator logged in on

    // The database for commands that work on one: the login's connection.
    CliDatabase openDatabase() const { return session ? CliDatabase(session->get()) : CliDatabase(db, err); }
    // For commands that open and close the database themselves.
    void closeSession() { session.reset(); }
};

// The right a command needs of its operator, given its arguments: the one
// its window needs (a rights position), AnyOperator, or NoOperator for a
// command that touches no shop data.
using RightOf = std::function<int(const QStringList &args)>;

// Wraps a fixed right in a RightOf that ignores the command's arguments.
RightOf needs(int right)
{
    return [right](const QStringList &) { return right; };
}

// One row of the command table: the name is matched exactly against the command word, usage and
// summary feed --help, right is checked at login before run is called, and run returns the exit
// code.
struct Command {
    const char *name;
    const char *usage;
    const char *summary;
    RightOf right;
    std::function<int(Context &)> run;
};

// Printing needs the right of the report's print command.
int printRight(const QStringList &args)
{
    // Report names match without case, so "FRX_Bills" needs PrintBill; a report not listed here,
    // or none given, needs only a logged-in operator.
    const QString report = args.value(0).toLower();
    if (report == u"frx_user")
        return RightPos::PrintCustBasic;
    if (report == u"frx_label" || report == u"frx_envelop")
        return RightPos::PrintLabel;
    if (report == u"frx_bill" || report == u"frx_bills")
        return RightPos::PrintBill;
    if (report == u"frx_wx")
        return RightPos::PrintRepair;
    return CliLogin::AnyOperator;
}

// A migration reads the shop's data from the file it copies: its operators
// say who may.
QString loginDatabase(const QString &command, const Context &c)
{
    if (command == u"migrate") {
        const int from = c.args.indexOf(QStringLiteral("--from"));
        if (from >= 0 && from + 1 < c.args.size())
            return c.args[from + 1];
    }
    return c.db;
}

int initDb(Context &c)
{
    // More than one argument is a usage error and exits with 2.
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
    // A server address is printed through PostgresAddress::shown, not as typed.
    c.out << "已建立数据库: " << (server ? PostgresAddress::shown(target) : target) << Qt::endl;
    return 0;
}

int exportList(Context &c)
{
    const auto data = c.openDatabase();
    // When no database could be opened, CliDatabase has already written its reason to err, so this
    // only returns 1.
    return data ? CliExport::run(*data, c.args, c.out, c.err) : 1;
}

const std::vector<Command> &commands()
{
    // Built once, on the first call; the order of this list is the order of the commands in
    // --help.
    static const std::vector<Command> list = {
        {"init-db", "init-db [PATH|postgresql://…]", "从 schema.sql 和 seed.sql 建立新的数据库文件，或在 PostgreSQL 服务器上建立数据库（不覆盖已有的）；不给路径时建立程序默认使用的数据库", needs(CliLogin::NoOperator), initDb},
        {"export", "export KEY --out FILE [--sort FIELD[,FIELD DESC]]", "把列表（如 Custom）按其显示列导出为 .xls、.xlsx 或 .csv 文件，可按字段排序（中文按拼音）", needs(RightPos::ExportCust), exportList},
        {"stats", "stats KEY --from DATE --to DATE",
         "统计报表（cptj hytj sftj gztj gcstj dqtj gytj cpgz wxf），可加 --filter TEXT 和 --out FILE",
         needs(CliLogin::AnyOperator), [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliStats::run(*data, c.args, c.out, c.err) : 1;
         }},
        {"backup", "backup --to DIR", "把正在使用的数据库备份到文件夹 DIR（server_bak日期.db；PostgreSQL 服务器为 .dump，用 pg_dump）",
         needs(RightPos::Backup), [](Context &c) {
             // backup, restore and migrate close the login's connection before CliMaintenance
             // works on the database itself.
             c.closeSession();
             return CliMaintenance::backup(c.args, c.db, c.out, c.err);
         }},
        {"restore", "restore FILE [--force]", "用备份文件恢复数据库（程序运行时需 --force）",
         needs(RightPos::Backup), [](Context &c) {
             c.closeSession();
             return CliMaintenance::restore(c.args, c.db, c.out, c.err);
         }},
        {"migrate", "migrate --from FILE.db --to URL",
         "把 SQLite 数据库文件的全部数据迁移到 PostgreSQL 服务器上的新数据库 URL（postgresql://…；编号保留，行数核对；目标已有数据时拒绝）",
         needs(RightPos::UserList), [](Context &c) {
             c.closeSession();
             // The last argument tells migrate whether stderr is a terminal.
             return CliMaintenance::migrate(c.args, c.out, c.err, isatty(fileno(stderr)));
         }},
        {"import", "import FILE [--sheet NAME] [--update] [--skip-missing] [--dry-run]",
         "按导入窗口保存的字段对应，把表格（.xls、.xlsx、.ods、.csv、制表符分隔的文本、网页表格）中的客户导入数据库；"
         "--sheet 选择工作表（默认打开时显示的那一页）；--update 按编号更新已有客户；"
         "--skip-missing 不导入表中没有的列标题；--dry-run 只检查不保存",
         needs(RightPos::Import), [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliImport::run(*data, c.args, c.out, c.err, isatty(fileno(stderr))) : 1;
         }},
        {"pinyin", "pinyin TEXT...", "显示每段文字的拼音首字母（与客户姓名的拼音码相同），每段一行",
         needs(CliLogin::NoOperator), [](Context &c) { return CliPinyin::run(c.args, c.out, c.err); }},
        {"check", "check [--repair-keys]",
         "检查数据库：文件完好、本系统的标记与版本、数据表和列、重复的编号、失去客户或销售单的记录；有问题时返回 1；"
         "--repair-keys 先重建客户姓名、编号和商品编码的排序键（其他程序写入记录之后）",
         needs(RightPos::UserList), [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliCheck::run(*data, c.args, c.out, c.err) : 1;
         }},
        {"reminders", "reminders [--date yyyy-mm-dd]", "列出当天（或指定日期）到期的回访提醒和客户生日、纪念日，每条一行",
         needs(CliLogin::AnyOperator), [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliReminders::run(*data, c.args, c.out, c.err) : 1;
         }},
        {"sales", "sales --from DATE --to DATE [--out FILE]",
         "列出期间（含首尾两天）的销售明细和合计；--out 按扩展名写 .csv、.xls 或 .xlsx 文件",
         needs(CliLogin::AnyOperator), [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliSales::run(*data, c.args, c.out, c.err) : 1;
         }},
        {"log", "log --from DATE --to DATE", "列出期间（含首尾两天）的操作日志，新的在前；可加 --user NAME、--action 操作（如 删除）和 --out FILE",
         needs(RightPos::UserList), [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliLog::run(*data, c.args, c.out, c.err) : 1;
         }},
        {"piece", "piece CODE", "按条码、证书号或商品编码显示一件货品的档案：商品、销售、每次维修和保修；找不到时返回 1",
         needs(CliLogin::AnyOperator), [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliPiece::run(*data, c.args, c.out, c.err) : 1;
         }},
        {"capital", "capital AMOUNT [--bill]", "显示金额的大写（每一位都写出）；--bill 为销售单上的写法（如 贰佰元整）",
         needs(CliLogin::NoOperator), [](Context &c) { return CliPrint::capital(c.args, c.out, c.err); }},
        {"print", "print REPORT --out FILE.pdf", "把报表（frx_user、frx_label、frx_wx、frx_AN、frx_bill、frx_envelop）生成 PDF 文件；"
                                                 "--customer CODE 只印该客户，frx_Bills 需 --bill 单号",
         printRight, [](Context &c) {
             const auto data = c.openDatabase();
             return data ? CliPrint::print(*data, c.args, c.out, c.err) : 1;
         }},
    };
    return list;
}

void printHelp(QTextStream &out)
{
    out << "售后服务管理系统 命令行工具\n\n"
        << "用法: aftersales-cli [--db PATH] [--user NAME --password-file FILE] COMMAND [ARGS...]\n\n"
        << "命令:\n";
    for (const Command &c : commands())
        out << "  " << QString::fromUtf8(c.usage).leftJustified(34) << QString::fromUtf8(c.summary) << '\n';
    out << "\n选项:\n"
        << "  --db PATH                         使用指定的数据库文件或 postgresql:// 地址（默认为程序使用的数据库）\n"
        << "  --user NAME                       操作员（也可用环境变量 AFTERSALES_USER）\n"
        << "  --password-file FILE              从文件的第一行读密码（文件只能由本人读写，chmod 600；\n"
        << "                                    也可用 AFTERSALES_PASSWORD_FILE）；不给时在终端上输入\n"
        << "  --help                            显示本帮助\n"
        << "  --version                         显示版本\n";
    out << "\n除 init-db、pinyin 和 capital 外，每个命令都以操作员身份运行，并需要该操作员在程序中做同一件事的权限\n"
        << "（check、migrate 和 log 需要“用户权限管理”）。定时备份的例子（crontab）：\n"
        << "  30 21 * * * AFTERSALES_USER=Admin AFTERSALES_PASSWORD_FILE=$HOME/.aftersales-pw aftersales-cli backup --to /srv/backup\n";
    out.flush();
}

} // namespace

namespace Cli {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // args, db and login start empty, and out and err are bound to the caller's streams.
    Context ctx{{}, {}, {}, out, err};
    QString command;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // --help and --version take effect wherever they appear, even after the command, unless
        // they are consumed as an option's value; parsing stops there.
        if (a == u"--help" || a == u"-h") {
            printHelp(out);
            return 0;
        }
        if (a == u"--version") {
            out << "aftersales-cli " << appVersion() << Qt::endl;
            return 0;
        }
        // The operator's options come before the command: after it, --user
        // is the command's own (log --user NAME).
        const bool global = a == u"--db" || (command.isEmpty() && (a == u"--user" || a == u"--password-file"));
        if (global) {
            // An option given as the last argument has no value, so this exits with 2.
            if (i + 1 >= arguments.size()) {
                err << a << " 需要一个值" << Qt::endl;
                return 2;
            }
            // Binds a reference to the Context field being filled; if an option is repeated, its
            // last value wins.
            QString &option = a == u"--db" ? ctx.db : a == u"--user" ? ctx.login.user : ctx.login.passwordFile;
            option = arguments[++i];
        } else if (command.isEmpty()) {
            command = a;
        } else {
            ctx.args << a;
        }
    }
    // With no command word, help goes to err and the exit code is 2, unlike --help, which prints
    // to out and exits 0.
    if (command.isEmpty()) {
        printHelp(err);
        return 2;
    }
    for (const Command &c : commands()) {
        if (command != QString::fromUtf8(c.name))
            continue;
        // The operator of the command is this session's only while it runs.
        const TCurrentOperator before = CurrentOperator();
        // The operator is copied before login, and the guard writes it back on every return,
        // including a refused login.
        const auto restore = qScopeGuard([&] { CurrentOperator() = before; });
        // The right is computed from the command's own arguments, so "print frx_wx" needs
        // PrintRepair; a non-zero refusal from logIn becomes the exit code.
        if (const int refused = CliLogin::logIn(loginDatabase(command, ctx), ctx.login, c.right(ctx.args), err, &ctx.session))
            return refused;
        const int code = c.run(ctx);
        // Closes the login's connection once the command is done; the operator is restored after
        // this, when the guard leaves scope.
        ctx.closeSession();
        return code;
    }
    // A command word that matches no entry in the table exits with 2.
    err << "未知命令: " << command << "（见 aftersales-cli --help）" << Qt::endl;
    return 2;
}

} // namespace Cli
