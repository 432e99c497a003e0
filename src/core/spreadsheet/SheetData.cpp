/*
 * Holds one sheet for the readers to fill and the import to read back as text. Each row is a
 * vector of cells sorted by column. Text sits in one byte pool and is addressed by an offset and
 * length packed into a payload. Shared texts are indices into a table of such payloads. Readers
 * call clear, then the setters, then setDateFormats when formats apply, and finish last; finish
 * sorts the rows, turns date-formatted numbers into dates and fixes the used range that text and
 * headings rely on.
 */
#include "core/spreadsheet/SheetData.h"

#include "core/base/TextCodec.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Offset and length of a pooled text in one 64-bit payload; a text too long
// to keep is the payload kTooLong.
constexpr std::uint64_t packRange(std::uint64_t offset, std::uint64_t length)
{
    // Offset 100 with length 5 packs to (100 << 24) | 5; the length takes the low 24 bits.
    return (offset << 24) | length;
}
constexpr std::uint64_t kLengthMask = (1u << 24) - 1;
// All bits set: a payload that no pooled range uses.
constexpr std::uint64_t kTooLong = ~std::uint64_t(0);

std::uint64_t doubleBits(double v)
{
    // A bitwise copy lets a double travel in the 64-bit payload unchanged.
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

double bitsDouble(std::uint64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QString numberText(double v)
{
    // 13800138000 is whole and below 10^15, so it prints as digits; 0.1 prints as 0.1 through 'g'
    // with 15 digits.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString dateTimeText(const QDate &day, int secondsOfDay)
{
    if (!day.isValid())
        return QString();
    // Midnight shows the date alone; 3661 seconds adds 01:01:01.
    if (secondsOfDay <= 0)
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    return day.toString(QStringLiteral("yyyy-MM-dd ")) + QTime(0, 0).addSecs(secondsOfDay).toString(QStringLiteral("HH:mm:ss"));
}

// Date and time packed as days since the Julian epoch and seconds of the day.
std::uint64_t packDateTime(qint64 julianDay, int seconds)
{
    // The seconds of a day stay below 86400, which fits in the low 17 bits (131072).
    return (std::uint64_t(julianDay) << 17) | std::uint64_t(seconds);
}

} // namespace

void SheetData::clear()
{
    m_rows.clear();
    m_cellCount = 0;
    m_unordered = false;
    m_pool.clear();
    m_shared.clear();
    m_dateFormats.clear();
    // The origin returns to the one that finish treats as the 1900 date system, so a reader that
    // never calls setDateFormats gets it.
    m_originJulianDay = QDate(1899, 12, 30).toJulianDay();
    m_usedRows = m_usedColumns = 0;
    m_name.clear();
}

// The cell at row and column, added when new; null outside the sheet or when
// the sheet is full. Readers give a row's cells in column order, so a new
// cell goes last; one out of order goes last too and finish() puts the row in
// order (a file in reverse order must not cost a move of the row per cell).
SheetData::Cell *SheetData::cellAt(int row, int column)
{
    // Outside the limits no cell is made, and the value is dropped.
    if (row < 0 || column < 0 || row >= SheetLimits::MaxRows || column >= SheetLimits::MaxColumns)
        return nullptr;
    if (std::size_t(row) >= m_rows.size())
        m_rows.resize(std::size_t(row) + 1);
    std::vector<Cell> &cells = m_rows[std::size_t(row)];
    const auto col = std::uint32_t(column);
    // Writing the cell last written in this row again reuses it and does not count as a new cell.
    if (!cells.empty() && cells.back().column == col)
        return &cells.back();
    if (isFull())
        return nullptr;
    // A column before the row's last cell is still appended; putRowsInOrder sorts the row later
    // and merges duplicates.
    if (!cells.empty() && cells.back().column > col)
        m_unordered = true;
    ++m_cellCount;
    Cell cell;
    cell.column = col;
    cells.push_back(cell);
    return &cells.back();
}

// Each row in column order; of two cells in one place the later one stays.
void SheetData::putRowsInOrder()
{
    // Nothing to do unless some cell arrived out of order.
    if (!m_unordered)
        return;
    for (auto &cells : m_rows) {
        // stable_sort keeps the write order among equal columns, so the merge below keeps the cell
        // written later.
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.column < b.column; });
        std::vector<Cell> kept;
        kept.reserve(cells.size());
        for (const Cell &c : cells) {
            // A repeated column overwrites the cell kept before it.
            if (!kept.empty() && kept.back().column == c.column)
                kept.back() = c;
            else
                kept.push_back(c);
        }
        cells.swap(kept);
    }
    m_unordered = false;
}

const SheetData::Cell *SheetData::find(int row, int column) const
{
    if (row < 0 || column < 0 || std::size_t(row) >= m_rows.size())
        return nullptr;
    const auto &cells = m_rows[std::size_t(row)];
    const auto col = std::uint32_t(column);
    // The binary search needs the row in column order, which holds once putRowsInOrder has run or
    // when cells were written in order.
    const auto at = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const Cell &c, std::uint32_t column) { return c.column < column; });
    return at != cells.end() && at->column == col ? &*at : nullptr;
}

std::uint64_t SheetData::pooled(const char *utf8, std::size_t length)
{
    // A text that is too long is not pooled; its payload is kTooLong.
    if (length > SheetLimits::MaxCellBytes)
        return kTooLong;
    const std::uint64_t offset = m_pool.size();
    m_pool.append(utf8, length);
    return packRange(offset, length);
}

QString SheetData::poolText(std::uint64_t payload) const
{
    // Too-long text reads back empty.
    if (payload == kTooLong)
        return QString();
    const std::size_t offset = std::size_t(payload >> 24);
    const std::size_t length = std::size_t(payload & kLengthMask);
    return TextCodec::utf8Text(m_pool.data() + offset, qsizetype(length));
}

void SheetData::setText(int row, int column, const char *utf8, std::size_t length)
{
    // No cell is created for an empty text; an existing cell is set to Empty and keeps its place.
    if (!length) {
        // An empty text takes no room; it clears a cell written before.
        if (Cell *c = const_cast<Cell *>(find(row, column)))
            c->kind = Empty;
        return;
    }
    Cell *c = cellAt(row, column);
    if (!c)
        return;
    c->payload = pooled(utf8, length);
    // A too-long text still takes a cell, so isTooLong can report it.
    c->kind = c->payload == kTooLong ? TooLong : Text;
}

void SheetData::setText(int row, int column, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    setText(row, column, utf8.constData(), std::size_t(utf8.size()));
}

std::uint32_t SheetData::addSharedText(const char *utf8, std::size_t length)
{
    // Even a too-long text takes an index, so the indices stay in step with the reader's table.
    m_shared.push_back(pooled(utf8, length));
    return std::uint32_t(m_shared.size() - 1);
}

std::uint32_t SheetData::addSharedText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return addSharedText(utf8.constData(), std::size_t(utf8.size()));
}

void SheetData::setSharedText(int row, int column, std::uint32_t index)
{
    // An index outside the table is ignored.
    if (index >= m_shared.size())
        return;
    if (m_shared[index] == kTooLong) {
        if (Cell *c = cellAt(row, column))
            c->kind = TooLong;
        return;
    }
    // An empty shared text creates no cell.
    if ((m_shared[index] & kLengthMask) == 0)
        return;
    if (Cell *c = cellAt(row, column)) {
        c->kind = Shared;
        // For a Shared cell the payload is the index into m_shared, not a pooled range.
        c->payload = index;
    }
}

void SheetData::setNumber(int row, int column, double value)
{
    if (Cell *c = cellAt(row, column)) {
        c->kind = Number;
        c->payload = doubleBits(value);
    }
}

void SheetData::setFormattedNumber(int row, int column, double value, std::uint32_t format)
{
    if (Cell *c = cellAt(row, column)) {
        // The format is kept, and whether the number is a date is settled in finish, once
        // setDateFormats is known.
        c->kind = Formatted;
        c->format = format;
        c->payload = doubleBits(value);
    }
}

void SheetData::setBool(int row, int column, bool value)
{
    if (Cell *c = cellAt(row, column)) {
        c->kind = Bool;
        c->payload = value;
    }
}

bool SheetData::setDateTime(int row, int column, int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    // Validated before any cell is made, so a bad date leaves the sheet as it was.
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    if (Cell *c = cellAt(row, column)) {
        c->kind = DateTime;
        // 13:05:09 becomes 13 * 3600 + 5 * 60 + 9 = 47109 seconds.
        c->payload = packDateTime(date.toJulianDay(), hour * 3600 + minute * 60 + second);
    }
    return true;
}

void SheetData::setDateFormats(std::vector<bool> isDate, int originYear, int originMonth, int originDay)
{
    m_dateFormats = std::move(isDate);
    // This origin replaces the default set by clear.
    m_originJulianDay = QDate(originYear, originMonth, originDay).toJulianDay();
}

void SheetData::finish()
{
    // Rows are put in order first, so every later find can rely on column order.
    putRowsInOrder();
    // A number shown as a date becomes a date: days since the origin, the
    // fraction the time of day.
    for (auto &cells : m_rows) {
        for (Cell &c : cells) {
            if (c.kind != Formatted)
                continue;
            const double serial = bitsDouble(c.payload);
            // A number becomes a date only when its format index is known to show dates and its
            // serial lies within the range accepted here.
            if (c.format < m_dateFormats.size() && m_dateFormats[c.format] && serial >= 0 && serial < 2958466) {
                double days = std::floor(serial);
                // Serial 45000.5 gives 45000 days and 43200 seconds; a fraction that rounds to a
                // whole day moves to the next day at 0 seconds.
                int seconds = int(std::llround((serial - days) * 86400.0));
                if (seconds >= 86400) {
                    days += 1;
                    seconds = 0;
                }
                qint64 julian = m_originJulianDay + qint64(days);
                // The 1900 date system counts a 29 February 1900 that never
                // was: serial numbers before it are one day early.
                if (m_originJulianDay == QDate(1899, 12, 30).toJulianDay() && serial < 61)
                    julian += 1;
                c.kind = DateTime;
                c.payload = packDateTime(julian, seconds);
            } else {
                // Formatted numbers that are not dates read back as plain numbers.
                c.kind = Number;
            }
        }
    }
    m_usedRows = 0;
    m_usedColumns = 0;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const auto &cells = m_rows[r];
        // Scanning each sorted row from the end finds its last non-empty cell, which also has the
        // row's highest used column.
        for (std::size_t c = cells.size(); c-- > 0;) {
            if (cells[c].kind != Empty) {
                m_usedRows = int(r) + 1;
                m_usedColumns = std::max(m_usedColumns, int(cells[c].column) + 1);
                break;
            }
        }
    }
    // Trailing rows without a non-empty cell are dropped.
    m_rows.resize(std::size_t(m_usedRows));
}

QString SheetData::text(int row, int column) const
{
    const Cell *c = find(row, column);
    if (!c)
        return QString();
    switch (c->kind) {
    case Empty:
    case TooLong: return QString();
    case Text: return poolText(c->payload);
    // An index outside the shared table reads back as empty text.
    case Shared: return c->payload < m_shared.size() ? poolText(m_shared[std::size_t(c->payload)]) : QString();
    case Number:
    case Formatted: return numberText(bitsDouble(c->payload));
    case Bool: return c->payload ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case DateTime:
        // The high bits are the Julian day and the low 17 bits the seconds, as packDateTime stored
        // them.
        return dateTimeText(QDate::fromJulianDay(qint64(c->payload >> 17)), int(c->payload & 0x1FFFF));
    }
    return QString();
}

bool SheetData::isTooLong(int row, int column) const
{
    const Cell *c = find(row, column);
    return c && c->kind == TooLong;
}

QStringList SheetData::headings() const
{
    QStringList list;
    list.reserve(m_usedColumns);
    // Row 0 across the used columns; missing cells give empty headings.
    for (int c = 0; c < m_usedColumns; ++c)
        list << text(0, c);
    return list;
}
