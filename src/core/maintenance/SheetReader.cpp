/*
 * Reads the first sheet of a spreadsheet file (xlsx, ods, legacy xls or CSV) into a SheetData grid
 * of cells, each holding a kind and an integer payload. SheetReader::read clears the grid, detects
 * the format from the file's first bytes and hands the file to liborcus, FreeXL or the CSV parser,
 * which all fill cells through the SheetData setters. For liborcus, Factory routes the
 * workbook-wide shared texts, styles and date origin into SheetData and drops the cells of every
 * sheet but the first. Workbook numbers arrive as Formatted and get their style only afterwards,
 * so finish() must run after loading: it turns date-styled numbers into dates and trims the grid
 * to its used extent.
 */
#include "core/maintenance/SheetReader.h"

#include "core/base/TextCodec.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <QXmlStreamReader>

#include <freexl.h>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <cmath>
#include <cstring>
#include <exception>
#include <unordered_map>

// ------------------------------------------------------------------ SheetData

namespace {

// Offset and length of a pooled text in one 64-bit payload.
constexpr std::uint64_t packRange(std::uint64_t offset, std::uint64_t length)
{
    // Offset in the upper 40 bits, length in the low 24: offset 100 and length 5 pack to (100 <<
    // 24) | 5, and poolText() splits them back with a shift and kMaxCellText as the mask.
    return (offset << 24) | length;
}

// The largest length the 24-bit field can hold (16777215 bytes); pooled() cuts longer texts to it.
constexpr std::uint64_t kMaxCellText = (1u << 24) - 1;

// Cells keep doubles in the same integer payload as texts and dates; memcpy carries the bit
// pattern over exactly, with no numeric conversion.
std::uint64_t doubleBits(double v)
{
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
    // Whole numbers below 1e15 in magnitude print without a decimal part (42.0 gives "42"); other
    // values, infinities and NaN print with 15 significant digits, so 0.1 gives "0.1".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString dateTimeText(const QDate &day, int secondsOfDay)
{
    if (!day.isValid())
        return QString();
    // Midnight shows as a bare date, so a date-only cell reads "2024-03-05" rather than carrying
    // "00:00:00".
    if (secondsOfDay <= 0)
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    // For example, 3661 seconds prints as "01:01:00".
    return day.toString(QStringLiteral("yyyy-MM-dd ")) + QTime(0, 0).addSecs(secondsOfDay).toString(QStringLiteral("HH:mm:ss"));
}

// Date and time packed as days since the Julian epoch and seconds of the day.
std::uint64_t packDateTime(qint64 julianDay, int seconds)
{
    // The low 17 bits hold up to 131071, more than the largest 86399 seconds; text() splits the
    // value again with >> 17 and the mask 0x1FFFF.
    return (std::uint64_t(julianDay) << 17) | std::uint64_t(seconds);
}

} // namespace

void SheetData::clear()
{
    m_rows.clear();
    m_pool.clear();
    m_shared.clear();
    m_dateFormats.clear();
    // The default origin of the 1900 date system, in which serial 1 is 1 January 1900 once
    // finish() has applied its correction; a workbook can replace it through setDateFormats().
    m_originJulianDay = QDate(1899, 12, 30).toJulianDay();
    m_usedRows = m_usedColumns = 0;
}

SheetData::Cell &SheetData::cellAt(int row, int column)
{
    // Grows the grid on demand: writing row 5, column 3 into an empty grid makes six rows and four
    // cells in row 5, the new cells taking Cell's default, while every other row keeps its own
    // length.
    if (std::size_t(row) >= m_rows.size())
        m_rows.resize(std::size_t(row) + 1);
    std::vector<Cell> &cells = m_rows[std::size_t(row)];
    if (std::size_t(column) >= cells.size())
        cells.resize(std::size_t(column) + 1);
    return cells[std::size_t(column)];
}

std::uint64_t SheetData::pooled(const char *utf8, std::size_t length)
{
    // All texts sit end to end in one byte buffer and cells hold only an offset and length into
    // it, so text() has to decode from the pool.
    length = std::min<std::size_t>(length, kMaxCellText);
    const std::uint64_t offset = m_pool.size();
    m_pool.append(utf8, length);
    return packRange(offset, length);
}

QString SheetData::poolText(std::uint64_t payload) const
{
    const std::size_t offset = std::size_t(payload >> 24);
    const std::size_t length = std::size_t(payload & kMaxCellText);
    return QString::fromUtf8(m_pool.data() + offset, qsizetype(length));
}

void SheetData::setText(int row, int column, const char *utf8, std::size_t length)
{
    if (row < 0 || column < 0)
        return;
    Cell &c = cellAt(row, column);
    // An empty text leaves the cell Empty, so it neither shows text nor counts toward the used
    // extent that finish() computes.
    c.kind = length ? Text : Empty;
    c.payload = length ? pooled(utf8, length) : 0;
}

void SheetData::setText(int row, int column, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    setText(row, column, utf8.constData(), std::size_t(utf8.size()));
}

std::uint32_t SheetData::addSharedText(const char *utf8, std::size_t length)
{
    // Each call appends a new pooled entry even for a repeated string; Strings::add does the
    // deduplication. The returned index is what setSharedText() later stores.
    m_shared.push_back(pooled(utf8, length));
    return std::uint32_t(m_shared.size() - 1);
}

void SheetData::setSharedText(int row, int column, std::uint32_t index)
{
    if (row < 0 || column < 0)
        return;
    Cell &c = cellAt(row, column);
    c.kind = Shared;
    // Stores only the index; text() checks it against m_shared and yields an empty string when it
    // is out of range.
    c.payload = index;
}

void SheetData::setNumber(int row, int column, double value)
{
    if (row < 0 || column < 0)
        return;
    Cell &c = cellAt(row, column);
    c.kind = Number;
    // A plain number, which finish() never turns into a date; FreeXL numbers arrive this way.
    c.payload = doubleBits(value);
}

void SheetData::setFormattedNumber(int row, int column, double value, std::uint32_t format)
{
    if (row < 0 || column < 0)
        return;
    Cell &c = cellAt(row, column);
    // Formatted marks a number whose display format is still to be judged in finish(); format is
    // an index into the date flags that setDateFormats() provides.
    c.kind = Formatted;
    c.format = format;
    c.payload = doubleBits(value);
}

void SheetData::applyFormat(int row, int column, std::uint32_t format)
{
    // Only a cell already written can take a format, and only when it is Formatted; formats for
    // text, dates or unwritten cells are ignored, so this call must follow the value.
    if (row < 0 || column < 0 || std::size_t(row) >= m_rows.size())
        return;
    auto &cells = m_rows[std::size_t(row)];
    if (std::size_t(column) < cells.size() && cells[std::size_t(column)].kind == Formatted)
        cells[std::size_t(column)].format = format;
}

void SheetData::setBool(int row, int column, bool value)
{
    if (row < 0 || column < 0)
        return;
    Cell &c = cellAt(row, column);
    c.kind = Bool;
    c.payload = value;
}

void SheetData::setDateTime(int row, int column, int year, int month, int day, int hour, int minute, int second)
{
    if (row < 0 || column < 0)
        return;
    const QDate date(year, month, day);
    // An invalid date such as 31 February leaves the cell untouched.
    if (!date.isValid())
        return;
    Cell &c = cellAt(row, column);
    c.kind = DateTime;
    // Seconds are clamped to one day, so a time of 24:00:00 becomes 23:59:59.
    c.payload = packDateTime(date.toJulianDay(), std::clamp(hour * 3600 + minute * 60 + second, 0, 86399));
}

void SheetData::setDateFormats(std::vector<bool> isDate, int originYear, int originMonth, int originDay)
{
    // One flag per cell format index, true where that format shows a date or a time.
    m_dateFormats = std::move(isDate);
    m_originJulianDay = QDate(originYear, originMonth, originDay).toJulianDay();
}

void SheetData::finish()
{
    // A number shown as a date becomes a date: days since the origin, the
    // fraction the time of day.
    for (auto &cells : m_rows) {
        for (Cell &c : cells) {
            if (c.kind != Formatted)
                continue;
            const double serial = bitsDouble(c.payload);
            // A date needs a flagged format and a serial from 0 up to the upper bound; every other
            // Formatted cell, including one whose format index has no flag, becomes a plain
            // Number.
            if (c.format < m_dateFormats.size() && m_dateFormats[c.format] && serial >= 0 && serial < 2958466) {
                double days = std::floor(serial);
                // The fraction becomes seconds rounded to the nearest one; a value such as
                // 0.9999999 rounds to 86400, which carries into the next day at 00:00:00.
                int seconds = int(std::llround((serial - days) * 86400.0));
                if (seconds >= 86400) {
                    days += 1;
                    seconds = 0;
                }
                // With the default origin, serial 1.25 gives 1 day and 21600 seconds, i.e.
                // 1899-12-31, which the correction below moves to 1900-01-01 06:00:00; from serial
                // 61 on no shift applies.
                qint64 julian = m_originJulianDay + qint64(days);
                // The 1900 date system counts a 29 February 1900 that never
                // was: serial numbers before it are one day early.
                if (m_originJulianDay == QDate(1899, 12, 30).toJulianDay() && serial < 61)
                    julian += 1;
                c.kind = DateTime;
                c.payload = packDateTime(julian, seconds);
            } else {
                c.kind = Number;
            }
        }
    }
    // The used extent runs to the last row holding a non-empty cell and to the rightmost non-empty
    // cell of any row; cells at (0,2) and (3,0) give 4 rows and 3 columns.
    m_usedRows = 0;
    m_usedColumns = 0;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const auto &cells = m_rows[r];
        // Each row is scanned from its end, so the first non-Empty cell found is that row's last
        // one.
        for (std::size_t c = cells.size(); c-- > 0;) {
            if (cells[c].kind != Empty) {
                m_usedRows = int(r) + 1;
                m_usedColumns = std::max(m_usedColumns, int(c) + 1);
                break;
            }
        }
    }
    // Rows after the last used one are dropped; trailing Empty cells inside kept rows stay but
    // read as empty.
    m_rows.resize(std::size_t(m_usedRows));
}

QString SheetData::text(int row, int column) const
{
    // Any position outside the grid reads as an empty string, just like an Empty cell.
    if (row < 0 || column < 0 || std::size_t(row) >= m_rows.size())
        return QString();
    const auto &cells = m_rows[std::size_t(row)];
    if (std::size_t(column) >= cells.size())
        return QString();
    const Cell &c = cells[std::size_t(column)];
    switch (c.kind) {
    case Empty: return QString();
    case Text: return poolText(c.payload);
    case Shared: return c.payload < m_shared.size() ? poolText(m_shared[std::size_t(c.payload)]) : QString();
    case Number:
    // A Formatted cell only remains when finish() has not yet run.
    case Formatted: return numberText(bitsDouble(c.payload));
    case Bool: return c.payload ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case DateTime:
        return dateTimeText(QDate::fromJulianDay(qint64(c.payload >> 17)), int(c.payload & 0x1FFFF));
    }
    return QString();
}

QStringList SheetData::headings() const
{
    QStringList list;
    list.reserve(m_usedColumns);
    // The first row, padded or cut to the used width, serves as the column headings; its empty
    // cells give empty strings.
    for (int c = 0; c < m_usedColumns; ++c)
        list << text(0, c);
    return list;
}

// ------------------------------------------------------------------ workbooks through liborcus

namespace {

namespace ss = orcus::spreadsheet;

// Whether a number format shows a date or a time: the built-in date and
// time formats, or a format code with day, month, year, hour or second
// letters outside quoted text, escapes and [colour] brackets.
bool isDateFormat(std::size_t id, const std::string &code)
{
    // With no code, the built-in format identifier decides; these ranges are the identifiers taken
    // here as date or time formats.
    if (code.empty())
        return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char ch = code[i];
        if (quoted) {
            // Inside quotes everything is literal up to the closing quote, so "\"Days\" 0" is not
            // a date.
            quoted = ch != '"';
            continue;
        }
        switch (ch) {
        case '"': quoted = true; break;
        case '\\':
        case '_':
        // Each of these takes the next character literally (escaped character, padding width or
        // fill character), so that character is skipped; "\d" shows a letter d, not a day.
        case '*': ++i; break;
        case '[': {
            // A bracket with no closing one ends the scan as not a date.
            const std::size_t end = code.find(']', i);
            if (end == std::string::npos)
                return false;
            // [h], [mm] and [ss] are elapsed times.
            const char inner = end > i + 1 ? char(std::tolower(code[i + 1])) : 0;
            if (inner == 'h' || inner == 'm' || inner == 's')
                return true;
            // Other brackets, such as [Red] or locale tags, are skipped whole, so their letters do
            // not count.
            i = end;
            break;
        }
        default:
            switch (std::tolower(static_cast<unsigned char>(ch))) {
            // "yyyy-mm-dd" returns true at its first 'y'; "0.00E+00" steps over its exponent and
            // "#,##0" has no such letter, so both end false.
            case 'd': case 'm': case 'y': case 'h': case 's': case 'e':
                // "General" has an 'e', and so has an exponent "0.0E+0".
                if (code.compare(i, 7, "General") == 0 || code.compare(i, 7, "general") == 0)
                    i += 6;
                else if (std::tolower(static_cast<unsigned char>(ch)) == 'e'
                         && i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-'))
                    ++i;
                else
                    return true;
                break;
            default: break;
            }
        }
    }
    return false;
}

class Strings final : public ss::iface::import_shared_strings
{
public:
    explicit Strings(SheetData *sheet) : m_sheet(sheet) {}
    // append always adds a new entry; add returns the index of a text it has seen before, through
    // m_known, and only appends new ones.
    size_t append(std::string_view s) override { return m_sheet->addSharedText(s.data(), s.size()); }
    size_t add(std::string_view s) override
    {
        const auto it = m_known.find(std::string(s));
        if (it != m_known.end())
            return it->second;
        const size_t index = append(s);
        m_known.emplace(std::string(s), index);
        return index;
    }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    // Rich text arrives in runs whose texts are joined and committed as one shared string; the
    // formatting of each run is dropped.
    void append_segment(std::string_view s) override { m_segments.append(s); }
    size_t commit_segments() override
    {
        const size_t index = append(m_segments);
        // Cleared so that the next rich text starts empty.
        m_segments.clear();
        return index;
    }

private:
    SheetData *m_sheet;
    std::string m_segments;
    std::unordered_map<std::string, size_t> m_known;
};

// Keeps of the styles only what tells a date from a number: the number
// format codes by identifier and the number format of each cell format.
class Styles final : public ss::iface::import_styles
{
public:
    // Indexed like the cell formats: entry i tells whether cell format i refers to a date format.
    // An identifier with no committed code is judged by its built-in number alone.
    std::vector<bool> dateFormats() const
    {
        std::vector<bool> result;
        result.reserve(m_xfFormats.size());
        for (const size_t id : m_xfFormats) {
            const auto it = m_codes.find(id);
            result.push_back(isDateFormat(id, it == m_codes.end() ? std::string() : it->second));
        }
        return result;
    }

    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    // The commit methods for ignored parts only count, returning consecutive indices.
    size_t commit_font() override { return m_fonts++; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    size_t commit_fill() override { return m_fills++; }
    void set_border_count(size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override {}
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    size_t commit_border() override { return m_borders++; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return m_protections++; }
    void set_number_format_count(size_t) override {}
    void set_number_format_identifier(size_t id) override { m_formatId = id; }
    void set_number_format_code(std::string_view s) override { m_formatCode = s; }
    size_t commit_number_format() override
    {
        // The code is stored under its identifier; both are reset so the next number format starts
        // clean.
        m_codes[m_formatId] = m_formatCode;
        m_formatId = 0;
        m_formatCode.clear();
        return m_numberFormats++;
    }
    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    void set_xf_number_format(size_t id) override { m_xfFormat = id; }
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    size_t commit_cell_xf() override
    {
        // Only cell formats are recorded, in commit order, so a position here matches the index
        // cells pass to set_format; style and differential formats reset the pending value without
        // taking a position.
        m_xfFormats.push_back(m_xfFormat);
        m_xfFormat = 0;
        return m_xfFormats.size() - 1;
    }
    size_t commit_cell_style_xf() override
    {
        m_xfFormat = 0;
        return m_styleXfs++;
    }
    size_t commit_dxf() override
    {
        m_xfFormat = 0;
        return m_dxfs++;
    }
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return m_cellStyles++; }

private:
    std::unordered_map<size_t, std::string> m_codes;
    std::vector<size_t> m_xfFormats;
    size_t m_formatId = 0;
    std::string m_formatCode;
    size_t m_xfFormat = 0;
    size_t m_fonts = 0, m_fills = 0, m_borders = 0, m_protections = 0, m_numberFormats = 0, m_styleXfs = 0,
           m_dxfs = 0, m_cellStyles = 0;
};

// The cells of the first sheet; the cells of other sheets are not kept.
class Sheet final : public ss::iface::import_sheet
{
public:
    // With keep false every call is dropped, which is how sheets after the first are skipped.
    Sheet(SheetData *sheet, bool keep) : m_sheet(sheet), m_keep(keep) {}

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override
    {
        if (m_keep)
            m_sheet->setText(row, col, s.data(), s.size());
    }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t index) override
    {
        if (m_keep)
            m_sheet->setSharedText(row, col, std::uint32_t(index));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override
    {
        if (m_keep)
            m_sheet->setFormattedNumber(row, col, value, 0);
    }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        if (m_keep)
            m_sheet->setBool(row, col, value);
    }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override
    {
        if (m_keep)
            m_sheet->setDateTime(row, col, year, month, day, hour, minute, int(second));
    }
    // The format of a cell arrives after its value.
    void set_format(ss::row_t row, ss::col_t col, size_t xf) override
    {
        if (m_keep)
            m_sheet->applyFormat(row, col, std::uint32_t(xf));
    }
    // Formats for whole ranges and filled-down cells are ignored.
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    // Reports the largest sheet size accepted, so no cell address is refused.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    SheetData *m_sheet;
    bool m_keep;
};

// Cell references in A1 form (formulas are not evaluated; their cached
// results are what the sheet shows).
class References final : public ss::iface::import_reference_resolver
{
public:
    // "$B$12" and "B12" both give row 11, column 1 on sheet 0; a missing part becomes 0 through
    // the max(0, ...).
    ss::src_address_t resolve_address(std::string_view a) override
    {
        ss::src_address_t r{0, 0, 0};
        std::size_t i = 0;
        if (!a.empty() && a[0] == '$')
            ++i;
        int column = 0;
        for (; i < a.size() && std::isalpha(static_cast<unsigned char>(a[i])); ++i)
            column = column * 26 + (std::toupper(static_cast<unsigned char>(a[i])) - 'A' + 1);
        if (i < a.size() && a[i] == '$')
            ++i;
        int row = 0;
        for (; i < a.size() && std::isdigit(static_cast<unsigned char>(a[i])); ++i)
            row = row * 10 + (a[i] - '0');
        r.row = std::max(0, row - 1);
        r.column = std::max(0, column - 1);
        return r;
    }
    ss::src_range_t resolve_range(std::string_view a) override
    {
        const std::size_t colon = a.find(':');
        ss::src_range_t r;
        r.first = resolve_address(a.substr(0, colon));
        // An address without a colon gives a range of one cell.
        r.last = colon == std::string_view::npos ? r.first : resolve_address(a.substr(colon + 1));
        return r;
    }
};

class Settings final : public ss::iface::import_global_settings
{
public:
    void set_origin_date(int year, int month, int day) override
    {
        // Replaces the 1900 default when the workbook uses another date system; finalize passes it
        // on to SheetData.
        originYear = year;
        originMonth = month;
        originDay = day;
    }
    void set_default_formula_grammar(ss::formula_grammar_t g) override { m_grammar = g; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return m_grammar; }
    void set_character_set(orcus::character_set_t) override {}
    int originYear = 1899, originMonth = 12, originDay = 30;

private:
    ss::formula_grammar_t m_grammar = ss::formula_grammar_t::xlsx;
};

class Factory final : public ss::iface::import_factory
{
public:
    // One Sheet keeps cells and the other discards them; both write into the same SheetData.
    explicit Factory(SheetData *sheet) : m_sheet(sheet), m_strings(sheet), m_first(sheet, true), m_other(sheet, false) {}

    ss::iface::import_global_settings *get_global_settings() override { return &m_settings; }
    ss::iface::import_shared_strings *get_shared_strings() override { return &m_strings; }
    ss::iface::import_styles *get_styles() override { return &m_styles; }
    ss::iface::import_reference_resolver *get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &m_references;
    }
    ss::iface::import_sheet *append_sheet(ss::sheet_t index, std::string_view name) override
    {
        // Names are recorded in order so that get_sheet(name) maps the first sheet's name to the
        // kept Sheet.
        m_names.emplace_back(name);
        return index == 0 ? &m_first : &m_other;
    }
    ss::iface::import_sheet *get_sheet(std::string_view name) override
    {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return i == 0 ? &m_first : &m_other;
        return nullptr;
    }
    ss::iface::import_sheet *get_sheet(ss::sheet_t index) override { return index == 0 ? &m_first : &m_other; }
    void finalize() override
    {
        // Hands over the date flags and origin once the styles are complete; finish() depends on
        // them, and SheetReader::read calls it only after the reader has returned.
        m_sheet->setDateFormats(m_styles.dateFormats(), m_settings.originYear, m_settings.originMonth,
                                m_settings.originDay);
    }

private:
    SheetData *m_sheet;
    Strings m_strings;
    Styles m_styles;
    References m_references;
    Settings m_settings;
    Sheet m_first;
    Sheet m_other;
    std::vector<std::string> m_names;
};

// A missing entry gives an empty array; an XML reader over it ends at once, so the lookups below
// find nothing and readInlineStrings returns.
QByteArray zipMember(const orcus::zip_archive &zip, const std::string &name)
{
    std::vector<unsigned char> buffer;
    if (!zip.read_file_entry(name, buffer))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size()));
}

// "B12" -> row 11, column 1.
bool cellAddress(QStringView ref, int *row, int *column)
{
    // Letters count in base 26 and digits in base 10: "AA3" gives c 27 and r 3, i.e. row 2, column
    // 26. Missing letters, missing digits or trailing characters return false and leave the
    // outputs unchanged, so the caller keeps its own position.
    int c = 0, r = 0, i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    for (; i < ref.size() && ref[i].isDigit(); ++i)
        r = r * 10 + (ref[i].unicode() - '0');
    if (c == 0 || r == 0 || i != ref.size())
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

// Cells that hold their text inline (t="inlineStr"), as many programs other
// than Excel write them; the workbook reader leaves them out, so they are
// read here from the first sheet's XML.
void readInlineStrings(const QString &path, SheetData *sheet)
{
    // The archive is opened anew, apart from liborcus's reading; failures here throw inside
    // readWorkbook's try and become its error.
    orcus::zip_archive_stream_fd stream(QFile::encodeName(path).constData());
    orcus::zip_archive zip(&stream);
    zip.load();

    // The first sheet: the workbook names its relation, the relations its part.
    QString relation;
    QXmlStreamReader book(zipMember(zip, "xl/workbook.xml"));
    // Only the first <sheet> element counts, since the loop stops once a relation id is found; the
    // attribute is matched by its local name "id", so its namespace prefix does not matter.
    while (relation.isEmpty() && !book.atEnd()) {
        book.readNext();
        if (book.isStartElement() && book.name() == u"sheet")
            for (const QXmlStreamAttribute &a : book.attributes())
                if (a.name() == u"id")
                    relation = a.value().toString();
    }
    QString target;
    QXmlStreamReader rels(zipMember(zip, "xl/_rels/workbook.xml.rels"));
    while (target.isEmpty() && !rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == u"Relationship"
            && rels.attributes().value(QStringLiteral("Id")) == relation)
            target = rels.attributes().value(QStringLiteral("Target")).toString();
    }
    if (target.isEmpty())
        return;
    // A target starting with '/' is relative to the archive root, any other to xl/:
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    const QString part = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    const QByteArray xml = zipMember(zip, part.toStdString());
    // A plain byte search skips the XML parse when no inline cell exists.
    if (!xml.contains("inlineStr"))
        return;

    QXmlStreamReader r(xml);
    int row = -1, column = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"row") {
            const QStringView n = r.attributes().value(QStringLiteral("r"));
            // The row attribute is 1-based; without it the row follows the previous one. The
            // column is reset so a first cell without an address lands in column 0.
            row = n.isEmpty() ? row + 1 : n.toInt() - 1;
            column = -1;
        } else if (r.name() == u"c") {
            const QXmlStreamAttributes attributes = r.attributes();
            // A cell without an address takes the column after the previous cell; with one, the
            // address wins. Either way column tracks it for the next cell.
            int cellRow = row, cellColumn = column + 1;
            const QStringView ref = attributes.value(QStringLiteral("r"));
            if (!ref.isEmpty())
                cellAddress(ref, &cellRow, &cellColumn);
            column = cellColumn;
            if (attributes.value(QStringLiteral("t")) != u"inlineStr")
                continue;
            // The text of <is>: its <t>, or the <t> of each run; phonetic
            // guides (<rPh>) are not part of it.
            QString text;
            // depth counts open elements inside <c>, starting with <c> itself, so the loop ends at
            // </c>.
            int depth = 1;
            bool phonetic = false;
            while (depth > 0 && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement()) {
                    ++depth;
                    if (r.name() == u"rPh")
                        phonetic = true;
                    else if (r.name() == u"t" && !phonetic) {
                        text += r.readElementText(QXmlStreamReader::IncludeChildElements);
                        --depth;   // the text read its end tag too
                    }
                } else if (r.isEndElement()) {
                    --depth;
                    if (r.name() == u"rPh")
                        phonetic = false;
                }
            }
            // An empty text leaves the cell Empty, as setText does for any empty field.
            sheet->setText(cellRow, cellColumn, text);
        }
    }
}

bool readWorkbook(const QString &path, SheetReader::Format format, SheetData *sheet, QString *error)
{
    // The factory lives only for this call; everything it gathers goes straight into sheet.
    Factory factory(sheet);
    try {
        const std::string file = QFile::encodeName(path).toStdString();
        if (format == SheetReader::Format::Ods) {
            orcus::orcus_ods reader(&factory);
            reader.read_file(file);
        } else {
            orcus::orcus_xlsx reader(&factory);
            reader.read_file(file);
            // Writers keep their texts either in the shared table or inline;
            // a workbook with shared texts is not read a second time.
            if (!sheet->hasSharedTexts())
                readInlineStrings(path, sheet);
        }
    } catch (const std::exception &e) {
        // Any std::exception from liborcus or the zip reader becomes the error text, with the path
        // and the exception's message; read() then clears the partial grid.
        if (error)
            *error = QStringLiteral("无法读取文件 %1: %2").arg(path, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ legacy workbooks through FreeXL

bool readXls(const QString &path, SheetData *sheet, QString *error)
{
    const void *handle = nullptr;
    // A failed open may still have set the handle, so it is closed here.
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK || !handle) {
        if (handle)
            freexl_close(handle);
        if (error)
            *error = QStringLiteral("无法读取文件 %1: 不是可以读取的Excel文件").arg(path);
        return false;
    }
    unsigned rows = 0;
    unsigned short columns = 0;
    // Worksheet 0 is selected, so only the first sheet is read, as with the other formats.
    bool ok = freexl_select_active_worksheet(handle, 0) == FREEXL_OK
              && freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK;
    for (unsigned r = 0; ok && r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            // A cell that cannot be read fails the whole sheet; read() then clears what was
            // stored.
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                ok = false;
                break;
            }
            const int row = int(r), column = int(c);
            switch (v.type) {
            // Numbers go in as Number, so finish() never turns them into dates; FreeXL reports
            // dates as their own cell types.
            case FREEXL_CELL_INT: sheet->setNumber(row, column, double(v.value.int_value)); break;
            case FREEXL_CELL_DOUBLE: sheet->setNumber(row, column, v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                sheet->setText(row, column, v.value.text_value, std::strlen(v.value.text_value));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // FreeXL gives them as text: "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss".
                sheet->setText(row, column, v.value.text_value, std::strlen(v.value.text_value));
                break;
            default: break;
            }
        }
    }
    // Reached on every path after a successful open, so the handle is always closed.
    freexl_close(handle);
    if (!ok && error)
        *error = QStringLiteral("无法读取文件 %1: 工作表无法读取").arg(path);
    return ok;
}

} // namespace

// ------------------------------------------------------------------ CSV and the entry point

namespace SheetReader {

Format detect(const QString &path)
{
    QFile file(path);
    // An unreadable file counts as CSV; read() then fails to open it again and reports that error.
    if (!file.open(QIODevice::ReadOnly))
        return Format::Csv;
    const QByteArray head = file.read(100);
    // Legacy workbooks are compound files beginning with these eight bytes.
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return Format::Xls;
    // The zip local file header signature; xlsx and ods files are both zip archives.
    if (head.startsWith("PK\x03\x04")) {
        // An OpenDocument file stores its media type first, uncompressed,
        // in a member named "mimetype".
        if (head.mid(30, 8) == "mimetype" && head.indexOf("opendocument.spreadsheet") > 0)
            return Format::Ods;
        // Any other zip archive is taken as xlsx.
        return Format::Xlsx;
    }
    return Format::Csv;
}

void parseCsv(const QByteArray &bytes, SheetData *sheet)
{
    // The bytes are decoded to text first by TextCodec::decodeUtf8OrGbk, so parsing works on
    // characters.
    const QString text = TextCodec::decodeUtf8OrGbk(bytes);
    const QChar *p = text.constData();
    const QChar *const end = p + text.size();
    int row = 0, column = 0;
    QString field;
    while (p < end) {
        field.clear();
        // In a quoted field a doubled quote stands for one quote and a single quote ends the
        // field; without a closing quote the field runs to the end of input, commas and line
        // breaks included.
        if (*p == u'"') {
            ++p;
            while (p < end) {
                if (*p == u'"') {
                    if (p + 1 < end && p[1] == u'"') {
                        field += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += *p++;
            }
            // Text after the closing quote belongs to the field.
            while (p < end && *p != u',' && *p != u'\n' && *p != u'\r')
                field += *p++;
        } else {
            const QChar *start = p;
            while (p < end && *p != u',' && *p != u'\n' && *p != u'\r')
                ++p;
            field = QString(start, p - start);
        }
        // Empty fields are not stored and their cells stay Empty, so a,,b fills columns 0 and 2.
        if (!field.isEmpty())
            sheet->setText(row, column, field);
        if (p < end && *p == u',') {
            ++p;
            ++column;
            // A comma as the last character ends the input; the empty field after it would not be
            // stored anyway.
            if (p == end)
                break;
            continue;
        }
        // "\r\n", "\n" and a lone "\r" each end one row; an empty line still advances the row and
        // leaves it empty.
        if (p < end && *p == u'\r')
            ++p;
        if (p < end && *p == u'\n')
            ++p;
        ++row;
        column = 0;
    }
}

bool read(const QString &path, SheetData *sheet, QString *error)
{
    // Cleared first, so data from an earlier read never mixes with this file.
    sheet->clear();
    if (!QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("文件不存在: %1").arg(path);
        return false;
    }
    bool ok = false;
    switch (detect(path)) {
    case Format::Xls: ok = readXls(path, sheet, error); break;
    case Format::Xlsx: ok = readWorkbook(path, Format::Xlsx, sheet, error); break;
    case Format::Ods: ok = readWorkbook(path, Format::Ods, sheet, error); break;
    case Format::Csv: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("无法读取文件 %1: %2").arg(path, file.errorString());
            return false;
        }
        parseCsv(file.readAll(), sheet);
        ok = true;
        break;
    }
    }
    // A failed reader may have filled part of the grid; clearing leaves the sheet empty on every
    // failure.
    if (!ok) {
        sheet->clear();
        return false;
    }
    // Only after a successful read: dates are converted and the used extent is set.
    sheet->finish();
    return true;
}

} // namespace SheetReader
