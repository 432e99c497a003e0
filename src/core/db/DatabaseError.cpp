/*
 * Turns database engine error texts into Chinese messages for the clerk, and sorts errors for
 * callers that must decide whether to retry, reconnect or report a duplicate. userText runs the
 * trimmed engine text through an ordered table of patterns, SQLSTATE codes first, and puts the
 * first matching meaning before the engine's text, joined by a fixed mark. The classifiers match
 * their own patterns against the raw text. isPasswordRefused accepts raw or already converted text
 * by passing it through userText, which returns converted text unchanged. pauseBeforeRetry gives
 * the wait between attempts of a unit that is run again.
 */
#include "core/db/DatabaseError.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QThread>

namespace DatabaseError {

namespace {
// Between the meaning and the engine's own text in a message.
const QString kDetailMark = QStringLiteral("\n详细信息: ");
} // namespace

QString userText(const QString &engineText)
{
    const QString detail = engineText.trimmed();
    // A text holding the mark came out of this function already, so a second call returns it as it
    // is instead of stacking a second meaning on top: userText(userText(x)) equals userText(x).
    if (detail.isEmpty() || detail.contains(kDetailMark))
        return detail;   // empty, or already a message for the clerk
    // Each entry pairs a case-insensitive pattern with the clerk's message. The table is searched
    // in order and the first hit wins, so specific entries stand before broad ones: "deadlock
    // detected" reaches the deadlock entry before the lock entry, whose "deadlock" would also
    // match, and "connection to server was lost" reaches the lost-connection entry before the
    // later "connection to server" one.
    struct Meaning {
        const char *pattern;
        const char16_t *text;
    };
    // PostgreSQL's errors carry their SQLSTATE code in brackets, "(40001)";
    // the code is matched first, as the server may speak another language.
    static const Meaning meanings[] = {
        {"\\(40001\\)|could not serialize access",
         u"另一个工作站同时修改了同样的数据，这次操作没有完成，请再试一次"},
        {"\\(40P01\\)|deadlock detected",
         u"与另一个工作站的操作互相等待（死锁），这次操作已取消，请再试一次"},
        {"\\(08[0-9A-Z]{3}\\)|\\(57P0[123]\\)|server closed the connection|terminating connection|"
         "no connection to the server|could not receive data from server|could not send data to server|"
         "connection to server was lost|SSL SYSCALL error",
         u"与数据库服务器的连接中断了（服务器可能重新启动过），刚才的操作可能没有完成，请检查后再试"},
        {"\\(53300\\)|too many clients|too many connections|remaining connection slots",
         u"数据库服务器的连接数已满，请关闭其他工作站上不用的程序后再试"},
        {"\\(28P01\\)|password authentication failed",
         u"数据库用户名或密码不对，服务器拒绝了连接"},
        {"no password supplied",
         u"数据库服务器要求密码：连接地址中没有密码，密码文件（~/.pgpass）中也没有"},
        {"\\(3D000\\)|database \".*\" does not exist",
         u"数据库服务器上没有这个数据库，请检查连接地址中的数据库名"},
        {"\\(42501\\)|permission denied|must be owner",
         u"数据库用户没有权限做这项操作，请让管理员检查数据库用户的权限"},
        {"\\(55P03\\)|database is locked|database table is locked|\\bbusy\\b|lock timeout|could not obtain lock|deadlock",
         u"数据库正被其他工作站占用，请稍后再试"},
        {"\\(23505\\)|unique constraint|duplicate key|is not unique", u"保存失败：编号或名称与已有的记录重复"},
        {"\\(23502\\)|not null constraint|null value in column", u"保存失败：有必须填写的内容没有填写"},
        {"\\(23503\\)|foreign key|violates foreign", u"操作失败：还有其他记录引用这条记录"},
        {"\\(25006\\)|readonly database|read-only|read only", u"数据库是只读的，不能保存修改"},
        {"\\(53100\\)|database or disk is full|disk full|no space left", u"磁盘已满，数据没有保存"},
        {"disk i/o error|i/o error", u"读写数据库文件时出错，请检查磁盘和网络连接"},
        {"file is not a database|malformed|corrupt", u"数据库文件已损坏，或不是本系统的数据库"},
        {"unable to open|cannot open|could not open", u"无法打开数据库文件"},
        {"could not connect|connection refused|no connection|connection to server",
         u"无法连接数据库服务器，请检查网络和服务器"},
        {"\\(42P01\\)|\\(42703\\)|no such table|no such column|does not exist|has no column", u"数据库结构与本程序不符（缺少表或字段）"},
        {"syntax error|near \"", u"查询语句有误，无法执行"},
        {"\\(22P02\\)|\\(22007\\)|\\(22008\\)|invalid input syntax", u"保存失败：有内容的写法不对（如数字栏中填了文字）"},
        {"\\(22003\\)|integer overflow|out of range", u"数值超出范围"},
    };
    // The result is the meaning, the mark, then the untouched engine text.
    for (const Meaning &m : meanings) {
        const QRegularExpression re(QString::fromLatin1(m.pattern), QRegularExpression::CaseInsensitiveOption);
        if (re.match(detail).hasMatch())
            return QString::fromUtf16(m.text) + kDetailMark + detail;
    }
    // A text already in Chinese is the program's own message.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    // Text with Han characters that no pattern matched is taken as a message the program built
    // itself, so it gets no generic prefix.
    if (han.match(detail).hasMatch())
        return detail;
    // Any other text, such as an unknown English error "xyz", becomes the generic failure message,
    // the mark, then "xyz".
    return QStringLiteral("数据库操作失败") + kDetailMark + detail;
}

QString userText(const QSqlError &error)
{
    // Only QSqlError's combined text is used, so the driver's and the database's parts reach the
    // patterns as one string.
    return userText(error.text());
}

bool isRetryable(const QString &engineText)
{
    // Matches the same codes as the first two meanings of userText. A clerk message made from such
    // an error still carries the engine text after the mark, so it matches as well.
    static const QRegularExpression re(QStringLiteral("\\((40001|40P01)\\)|could not serialize access|deadlock detected"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(engineText).hasMatch();
}

bool isPasswordRefused(const QString &text)
{
    static const QRegularExpression refused(QStringLiteral("\\(28P01\\)|password authentication failed|no password supplied"));
    // The raw pattern catches engine text. The two prefix checks catch a clerk message: userText
    // returns such a message unchanged, and it turns raw password errors into text starting with
    // one of these two openings.
    const QString said = userText(text);
    return refused.match(text).hasMatch() || said.startsWith(QStringLiteral("数据库用户名或密码不对"))
           || said.startsWith(QStringLiteral("数据库服务器要求密码"));
}

bool isDuplicate(const QString &engineText)
{
    // Uses the same alternatives as the duplicate entry of userText, so this test and the clerk's
    // message agree on what a duplicate is.
    static const QRegularExpression re(QStringLiteral("\\(23505\\)|unique constraint|duplicate key|is not unique"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(engineText).hasMatch();
}

bool isConnectionLost(const QString &engineText)
{
    // "08" followed by any three letters or digits covers the whole connection-exception class,
    // such as 08006. 57P01 to 57P03 are the server ending sessions.
    static const QRegularExpression re(
        QStringLiteral("\\((08[0-9A-Z]{3}|57P0[123])\\)|server closed the connection|terminating connection|"
                       "no connection to the server|could not receive data from server|"
                       "could not send data to server|connection to server was lost|SSL SYSCALL error"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(engineText).hasMatch();
}

// Blocks the calling thread. bounded(10) adds 0 to 9 ms: attempt 0 waits 5 to 14 ms, and attempt 2
// waits 15 to 24 ms.
void pauseBeforeRetry(int attempt)
{
    // A short, growing and uneven wait, so two workstations that collided
    // do not collide again at once.
    QThread::msleep(5 * (attempt + 1) + QRandomGenerator::global()->bounded(10));
}

} // namespace DatabaseError
