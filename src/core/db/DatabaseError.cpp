#include "core/db/DatabaseError.h"

#include <QRegularExpression>

namespace DatabaseError {

QString userText(const QString &engineText)
{
    const QString detail = engineText.trimmed();
    if (detail.isEmpty())
        return {};
    struct Meaning {
        const char *pattern;
        const char16_t *text;
    };
    static const Meaning meanings[] = {
        {"database is locked|database table is locked|\\bbusy\\b|lock timeout|could not obtain lock|deadlock",
         u"数据库正被其他工作站占用，请稍后再试"},
        {"unique constraint|duplicate key|is not unique", u"保存失败：编号或名称与已有的记录重复"},
        {"not null constraint|null value in column", u"保存失败：有必须填写的内容没有填写"},
        {"foreign key|violates foreign", u"操作失败：还有其他记录引用这条记录"},
        {"readonly database|read-only|read only", u"数据库是只读的，不能保存修改"},
        {"database or disk is full|disk full|no space left", u"磁盘已满，数据没有保存"},
        {"disk i/o error|i/o error", u"读写数据库文件时出错，请检查磁盘和网络连接"},
        {"file is not a database|malformed|corrupt", u"数据库文件已损坏，或不是本系统的数据库"},
        {"unable to open|cannot open|could not open", u"无法打开数据库文件"},
        {"could not connect|connection refused|server closed the connection|no connection|connection to server",
         u"无法连接数据库服务器，请检查网络和服务器"},
        {"no such table|no such column|does not exist|has no column", u"数据库结构与本程序不符（缺少表或字段）"},
        {"syntax error|near \"", u"查询语句有误，无法执行"},
        {"integer overflow|out of range", u"数值超出范围"},
    };
    for (const Meaning &m : meanings) {
        const QRegularExpression re(QString::fromLatin1(m.pattern), QRegularExpression::CaseInsensitiveOption);
        if (re.match(detail).hasMatch())
            return QString::fromUtf16(m.text) + QStringLiteral("\n详细信息: ") + detail;
    }
    // A text already in Chinese is the program's own message.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    if (han.match(detail).hasMatch())
        return detail;
    return QStringLiteral("数据库操作失败\n详细信息: ") + detail;
}

} // namespace DatabaseError
