#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

// Writes a grid as a legacy binary workbook (.xls: a BIFF8 workbook stream in
// an OLE2 compound file), the format every spreadsheet program still opens.
//
// Rows are kept compactly until save(): one type byte and one 8-byte payload
// per cell, text going through a shared string table with one entry per
// distinct string. A sheet holds 65,536 rows; longer exports continue on
// "Name (2)", "Name (3)", ... and every sheet starts with the header row.
//
// Cell values: QString -> text; int, double, qlonglong and the other numeric
// types -> number; QDate -> date ("yyyy-mm-dd"); QDateTime -> date and time
// ("yyyy-mm-dd hh:mm:ss"); null, invalid or empty -> empty cell. Anything else
// is written as its toString() text, as are dates before 1900, which the
// 1900 date system cannot represent.
class XlsWriter
{
public:
    static constexpr int MaxRowsPerSheet = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxTextLength = 32767;   // longer text is cut

    explicit XlsWriter(const QString &sheetName = QStringLiteral("Sheet1"));

    void setHeader(const QStringList &captions);
    void addRow(const QVariantList &cells);

    // Writes a temporary file beside path and renames it over path only once
    // everything has been written, so a failure leaves path as it was.
    bool save(const QString &path, QString *error = nullptr);

    int rowCount() const;   // data rows added, header not counted

    // Writes workbook (the records of a workbook stream) to out as the only
    // stream of a fresh compound file, under name (BIFF5 calls it "Book").
    static bool writeCompoundFile(QIODevice &out, const QByteArray &workbook,
                                  const QString &name = QStringLiteral("Workbook"));

private:
    enum Kind : quint8 { Empty, Text, Number, Date, DateTime };

    struct Cell {
        Kind kind = Empty;
        quint64 payload = 0;   // bits of a double, or the string's table index
    };

    Cell makeCell(const QVariant &value);
    Cell textCell(const QString &text);
    quint32 intern(const QString &text);
    QByteArray buildWorkbook(const std::vector<Cell> &header) const;

    QString m_sheetName;
    QStringList m_header;

    // Row r occupies cells [m_rowEnds[r - 1], m_rowEnds[r]) of the two
    // parallel arrays; trailing empty cells are not stored.
    std::vector<quint8> m_kinds;
    std::vector<quint64> m_payloads;
    std::vector<quint32> m_rowEnds;
    int m_widestRow = 0;

    QStringList m_strings;                  // shared string table, by index
    QHash<QString, quint32> m_stringIndex;  // text -> index in m_strings
};

// True for the numeric types a spreadsheet keeps as numbers.
bool isNumberValue(const QVariant &value);
