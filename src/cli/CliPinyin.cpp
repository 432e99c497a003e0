/*
 * Prints the trimmed PinyinInitials of each argument, one per line; no arguments is a usage error
 * with exit 2.
 */
#include "cli/CliPinyin.h"
#include "core/base/Pinyin.h"

namespace CliPinyin {

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty()) {
        err << "用法: aftersales-cli pinyin TEXT..." << Qt::endl;
        return 2;
    }
    for (const QString &text : args)
        out << PinyinInitials(text).trimmed() << '\n';
    out.flush();
    return 0;
}

} // namespace CliPinyin
