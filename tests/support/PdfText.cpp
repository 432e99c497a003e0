#include "PdfText.h"
#include "ToolOutput.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace PdfText {

QString folded(QString text)
{
    text = text.normalized(QString::NormalizationForm_KC);
    static const QList<QPair<QChar, QChar>> variants = {{u'戶', u'户'}, {u'⻔', u'门'}, {u'⻓', u'长'}, {u'⻢', u'马'},
                                                        {u'⻋', u'车'}, {u'⻅', u'见'}, {u'⻆', u'角'}, {u'⻘', u'青'},
                                                        {u'⻚', u'页'}};
    for (const auto &[from, to] : variants)
        text.replace(from, to);
    text.remove(u' ');
    return text;
}

QString read(const QString &pdf)
{
    return folded(toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
}

int pages(const QString &pdf)
{
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace PdfText
