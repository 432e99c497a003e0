#pragma once

#include "core/spreadsheet/SheetLimits.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// One sheet of a spreadsheet file, held compactly in memory so a sheet of a
// few hundred thousand customers fits: text goes into one UTF-8 pool, each
// cell is its column, a kind and an 8-byte payload, and a row holds only the
// cells that were written (a cell in the sheet's last column costs no more
// than one in its first).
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
    // The sheet's name in its workbook; empty for a text file.
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Used rows, the heading row included: up to the last row with a cell
    // that is not empty.
    int rowCount() const { return m_usedRows; }
    // Used columns: up to the last column with a cell that is not empty.
    int columnCount() const { return m_usedColumns; }
    // Row and column count from 0; empty text outside the used range.
    QString text(int row, int column) const;
    // Whether the cell's text was longer than SheetLimits::MaxCellBytes (its
    // text reads back empty).
    bool isTooLong(int row, int column) const;
    // The texts of the first row, one per used column.
    QStringList headings() const;

    // ---- filled by the readers
    void clear();
    // Whether the sheet holds SheetLimits::MaxCells cells and takes no more.
    bool isFull() const { return m_cellCount >= SheetLimits::MaxCells; }
    void setText(int row, int column, const char *utf8, std::size_t length);
    void setText(int row, int column, const QString &text);
    // A text of the shared table (see addSharedText).
    void setSharedText(int row, int column, std::uint32_t index);
    std::uint32_t addSharedText(const char *utf8, std::size_t length);
    std::uint32_t addSharedText(const QString &text);
    std::size_t sharedTextCount() const { return m_shared.size(); }
    void setNumber(int row, int column, double value);
    // A number whose display format decides whether it is a date: see
    // setDateFormats.
    void setFormattedNumber(int row, int column, double value, std::uint32_t format);
    void setBool(int row, int column, bool value);
    // False (and nothing set) when the date is not a day of the calendar.
    bool setDateTime(int row, int column, int year, int month, int day, int hour, int minute, int second);
    // Which formats of setFormattedNumber show dates, and the day serial
    // number 0 counts from; applied once every cell is in.
    void setDateFormats(std::vector<bool> isDate, int originYear, int originMonth, int originDay);
    // Fixes the used range; called once after reading.
    void finish();

private:
    enum Kind : std::uint8_t { Empty, Text, Shared, Number, Formatted, Bool, DateTime, TooLong };
    struct Cell {
        std::uint32_t column = 0;
        Kind kind = Empty;
        std::uint32_t format = 0;
        std::uint64_t payload = 0;
    };
    Cell *cellAt(int row, int column);
    void putRowsInOrder();
    const Cell *find(int row, int column) const;
    QString poolText(std::uint64_t payload) const;
    std::uint64_t pooled(const char *utf8, std::size_t length);

    std::vector<std::vector<Cell>> m_rows;   // each row's cells in column order
    std::size_t m_cellCount = 0;
    bool m_unordered = false;   // some row has a cell before an earlier-written one
    std::string m_pool;
    std::vector<std::uint64_t> m_shared;   // shared text index -> pooled range
    std::vector<bool> m_dateFormats;
    qint64 m_originJulianDay = 0;
    int m_usedRows = 0;
    int m_usedColumns = 0;
    QString m_name;
};
