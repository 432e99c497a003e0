#pragma once
#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

// The text layer of the PDF files the program writes: what a reader copies
// or finds in a file is the text that was printed.
//
// A PDF tells a reader the character of each glyph through a map per font.
// A CJK font draws an ideograph and its radical form with one glyph (用 and
// ⽤, 门 and ⻔; in some fonts a rare ideograph and a common one), and the PDF
// writer names the lower of the characters, the radical; so a customer list
// read as ⽤⼾ and searching it for 用户 found nothing. The maps are written
// again with the ideograph the glyph stands for in the font that drew it.
namespace PdfTextLayer {

// For a font: the ideograph each radical (or rare ideograph) drawn with a
// common ideograph's glyph stands for.
class SharedGlyphs
{
public:
    static SharedGlyphs of(const QFont &font);
    // The font a PDF names (NotoSansCJKsc-Regular); none for a font not
    // installed.
    static SharedGlyphs named(const QByteArray &postScriptName);
    // The text a reader should see for the characters a glyph map names.
    QString readable(const QString &mapped) const;

private:
    static QHash<char32_t, char32_t> scan(const QFont &font);
    QHash<char32_t, char32_t> m_ideographs;
};

// The PDF with every glyph map naming the ideograph a shared glyph stands
// for; anything that is not a PDF as the program's writer makes it comes
// back unchanged.
QByteArray repaired(const QByteArray &pdf);
// The same for a file already written (a grid printed to a PDF file): it
// is replaced whole, through a temporary file beside it.
bool repairFile(const QString &path, QString *error = nullptr);
// Writes a PDF made in memory to a file with its text layer repaired,
// through a temporary file renamed at the end, so an interrupted write
// never leaves a broken file where a good one was.
bool writeFile(const QString &path, const QByteArray &pdf, QString *error = nullptr);

} // namespace PdfTextLayer
