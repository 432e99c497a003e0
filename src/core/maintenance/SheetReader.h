#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// The first sheet of a spreadsheet file, held compactly in memory so a sheet
// of a few hundred thousand customers fits: text goes into one UTF-8 pool,
// each cell is a kind and an 8-byte payload.
//
// Cells are read back as text, the way the customer import assigns them:
// text as it is; a number in the fewest digits that read back as the same
// value, without an exponent for whole numbers below 10^15 (a telephone
// number stays "13800138000"); a date "yyyy-MM-dd", a date with a time of day
// "yyyy-MM-dd HH:mm:ss"; a truth value "TRUE" or "FALSE"; an empty cell as
// empty text.
class SheetData
{
public:
    // Used rows, the heading row included: up to the last row with a cell
    // that is not empty.
    int rowCount() const { return m_usedRows; }
    // Used columns: up to the last column with a cell that is not empty.
    int columnCount() const { return m_usedColumns; }
    // Row and column count from 0; empty text outside the used range.
    QString text(int row, int column) const;
    // The texts of the first row, one per used column.
    QStringList headings() const;

    // ---- filled by the readers
    void clear();
    void setText(int row, int column, const char *utf8, std::size_t length);
    void setText(int row, int column, const QString &text);
    // A text of the shared table (see addSharedText).
    void setSharedText(int row, int column, std::uint32_t index);
    std::uint32_t addSharedText(const char *utf8, std::size_t length);
    bool hasSharedTexts() const { return !m_shared.empty(); }
    void setNumber(int row, int column, double value);
    // A number whose display format decides whether it is a date: see
    // setDateFormats.
    void setFormattedNumber(int row, int column, double value, std::uint32_t format);
    // Sets the format of a number given by setFormattedNumber.
    void applyFormat(int row, int column, std::uint32_t format);
    void setBool(int row, int column, bool value);
    void setDateTime(int row, int column, int year, int month, int day, int hour, int minute, int second);
    // Which formats of setFormattedNumber show dates, and the day serial
    // number 0 counts from; applied once every cell is in.
    void setDateFormats(std::vector<bool> isDate, int originYear, int originMonth, int originDay);
    // Fixes the used range; called once after reading.
    void finish();

private:
    enum Kind : std::uint8_t { Empty, Text, Shared, Number, Formatted, Bool, DateTime };
    struct Cell {
        Kind kind = Empty;
        std::uint32_t format = 0;
        std::uint64_t payload = 0;
    };
    Cell &cellAt(int row, int column);
    QString poolText(std::uint64_t payload) const;
    std::uint64_t pooled(const char *utf8, std::size_t length);

    std::vector<std::vector<Cell>> m_rows;
    std::string m_pool;
    std::vector<std::uint64_t> m_shared;   // shared text index -> pooled range
    std::vector<bool> m_dateFormats;
    qint64 m_originJulianDay = 0;
    int m_usedRows = 0;
    int m_usedColumns = 0;
};

namespace SheetReader {

enum class Format { Xls, Xlsx, Ods, Csv };

// By the file's first bytes: a compound document is a legacy workbook, a zip
// archive an OpenDocument spreadsheet when its first member says so and an
// Office Open XML workbook otherwise; anything else is read as CSV.
Format detect(const QString &path);

// Reads the first sheet of the file. False with *error set (a Chinese text
// for the user) when the file cannot be read.
bool read(const QString &path, SheetData *sheet, QString *error);

// CSV: comma-separated fields; a field in double quotes may hold commas,
// quotes (doubled) and line breaks; lines end in LF or CRLF. The bytes are
// UTF-8 (with or without a byte order mark) when they are valid UTF-8, and
// GBK otherwise.
void parseCsv(const QByteArray &bytes, SheetData *sheet);

} // namespace SheetReader
