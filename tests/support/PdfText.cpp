#include "PdfText.h"

#include <QList>
#include <QPair>
#include <QProcess>
#include <QStringList>

namespace PdfText {

namespace {
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString folded(QString text)
{
    text = text.normalized(QString::NormalizationForm_KC);
    static const QList<QPair<QChar, QChar>> variants = {{u'戶', u'户'}, {u'⻔', u'门'}, {u'⻓', u'长'}, {u'⻢', u'马'},
                                                        {u'⻋', u'车'}, {u'⻅', u'见'}, {u'⻆', u'角'}, {u'⻘', u'青'}};
    for (const auto &[from, to] : variants)
        text.replace(from, to);
    text.remove(u' ');
    return text;
}

QString read(const QString &pdf)
{
    return folded(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
}

int pages(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace PdfText
