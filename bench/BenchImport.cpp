/*
 * Builds a workbook of generated customers and times the program's customer import against a
 * minimal importer that reads the file with liborcus and inserts with SQLite's C API.
 * writeWorkbook fills a source database and reads it back in kColumns order. It writes one heading
 * row and one row per customer with libxlsxwriter. The Limit types receive liborcus's callbacks
 * and keep shared strings and numbers in a grid of rows. limitImport turns that grid into inserts,
 * adding the derived pinyin, month-day and sort-key columns. benchImport runs both importers twice
 * into new databases and reports the faster time of each.
 */
#include "BenchImport.h"
#include "BenchData.h"
#include "BenchRun.h"

#include "core/customers/CustomerNumbers.h"
#include "core/base/Pinyin.h"
#include "core/db/Collation.h"
#include "core/db/DatabaseSetup.h"
#include "core/db/U_Data.h"
#include "core/maintenance/CustomerImport.h"
#include "core/spreadsheet/SheetReader.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using BenchRun::out;

// The columns of the shipped heading map, as the workbook's headings.
struct Column {
    // This is the Custom column that limitImport inserts the cell into.
    const char *field;
    // This text is written on the workbook's first row.
    const char *heading;
    // Date columns are written as date cells and read back as day numbers.
    bool date;
};
const Column kColumns[] = {
    {"CustCode", "编号", false},   {"Company", "客户姓名", false}, {"Company1", "会员级别", false},
    {"depart", "性别", false},     {"installdate", "客户生日", true}, {"buydate", "客户纪念日", true},
    {"people1", "电话", false},    {"tm", "客户手机", false},     {"Mobile", "会员号", false},
    {"lianxi1", "地址", false},    {"mobile1", "有效积分", false}, {"F_User", "录入员", false},
    {"memo1", "备注", false},
};
// There are 13 entries. limitImport appends five derived columns after them.
constexpr int kColumnCount = int(std::size(kColumns));

// Generated customers written as a workbook: text cells, dates as date cells.
bool writeWorkbook(const QString &dbPath, const QString &xlsxPath, int rows, QString *error)
{
    // The source database gets the program's schema and the shared customer generator.
    if (!DatabaseSetup::createDatabase(dbPath, error) || !BenchData::addCustomers(dbPath, rows, error))
        return false;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    lxw_workbook_options options{};
    // Text as a shared string table, as spreadsheet programs save it.
    options.constant_memory = LXW_FALSE;
    const QByteArray path = xlsxPath.toUtf8();
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (int c = 0; c < kColumnCount; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), kColumns[c].heading, nullptr);
    // The selected columns line up one to one with kColumns: installdate twice, for birthday and
    // anniversary, the constant '120' for the points column, and lianxi for the memo.
    std::string sql = "select CustCode, Company, Company1, depart, installdate, installdate, people1, tm, Mobile, "
                      "lianxi1, '120', F_User, lianxi from Custom order by custid";
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (lxw_row_t r = 1; sqlite3_step(st) == SQLITE_ROW; ++r) {
        for (int c = 0; c < kColumnCount; ++c) {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            // A NULL value leaves the cell blank.
            if (!text)
                continue;
            lxw_datetime when{};
            // Text in a date column that parses as year-month-day becomes a date cell. Any other
            // text, including a date that fails to parse, is written as a string.
            if (kColumns[c].date && std::sscanf(text, "%4d-%2d-%2d", &when.year, &when.month, &when.day) == 3) {
                // The anniversary a few years after the birthday.
                if (c == 5)
                    when.year += 25;
                // Generated days stop at 28, so adding 25 years cannot produce a missing leap day.
                worksheet_write_datetime(sheet, r, lxw_col_t(c), &when, dateFormat);
            } else {
                worksheet_write_string(sheet, r, lxw_col_t(c), text, nullptr);
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // libxlsxwriter writes the file only on close, so this is where a write failure surfaces.
    if (workbook_close(book) != LXW_NO_ERROR) {
        *error = QStringLiteral("cannot write the workbook");
        return false;
    }
    return true;
}

namespace ss = orcus::spreadsheet;

// The limit's reader: the least liborcus needs to hand over the cells of an
// .xlsx file, kept as strings and numbers by row.
struct LimitCell {
    int kind = 0;   // 0 empty, 1 shared string, 2 number
    double number = 0;
    // This is an index into LimitStrings::strings, used when kind is 1.
    std::size_t string = 0;
};
struct LimitStrings final : ss::iface::import_shared_strings {
    std::vector<std::string> strings;
    std::string segments;
    // Plain strings are stored in arrival order, and the returned index is the id the sheet later
    // receives.
    size_t append(std::string_view s) override { strings.emplace_back(s); return strings.size() - 1; }
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    // Rich-text runs are joined into one string, and their formatting calls are ignored.
    void append_segment(std::string_view s) override { segments.append(s); }
    size_t commit_segments() override
    {
        // The joined runs become one string. segments is cleared so the next rich string starts
        // empty after the move.
        strings.push_back(std::move(segments));
        segments.clear();
        return strings.size() - 1;
    }
};
struct LimitSheet final : ss::iface::import_sheet {
    std::vector<std::vector<LimitCell>> rows;
    LimitCell &at(ss::row_t r, ss::col_t c)
    {
        // The grid grows on demand, so cells can arrive in any order, and skipped cells stay empty
        // (kind 0).
        if (std::size_t(r) >= rows.size())
            rows.resize(std::size_t(r) + 1);
        auto &cells = rows[std::size_t(r)];
        if (std::size_t(c) >= cells.size())
            cells.resize(std::size_t(c) + 1);
        return cells[std::size_t(c)];
    }
    void set_auto(ss::row_t, ss::col_t, std::string_view) override {}
    // Strings are kept by id only. Booleans, date-time calls and formats are dropped.
    void set_string(ss::row_t r, ss::col_t c, ss::string_id_t s) override { at(r, c) = {1, 0, s}; }
    void set_value(ss::row_t r, ss::col_t c, double v) override { at(r, c) = {2, v, 0}; }
    void set_bool(ss::row_t, ss::col_t, bool) override {}
    void set_date_time(ss::row_t, ss::col_t, int, int, int, int, int, double) override {}
    void set_format(ss::row_t, ss::col_t, size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    // This is the largest sheet an .xlsx file can hold: 1048576 rows by 16384 columns.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }
};
// Cell addresses in A1 form, which the reader needs for every cell.
struct LimitReferences final : ss::iface::import_reference_resolver {
    ss::src_address_t resolve_address(std::string_view a) override
    {
        // Letters accumulate in base 26 with A = 1, then both parts become zero-based. "B12" gives
        // row 11, column 1, and "AA3" gives column 27 - 1 = 26. The sheet is always 0.
        int column = 0, row = 0;
        std::size_t i = 0;
        for (; i < a.size() && a[i] >= 'A' && a[i] <= 'Z'; ++i)
            column = column * 26 + (a[i] - 'A' + 1);
        for (; i < a.size() && a[i] >= '0' && a[i] <= '9'; ++i)
            row = row * 10 + (a[i] - '0');
        return {0, row - 1, column - 1};
    }
    ss::src_range_t resolve_range(std::string_view a) override
    {
        // "A1:C5" yields both corners, and a reference without a colon becomes a one-cell range.
        const std::size_t colon = a.find(':');
        const ss::src_address_t first = resolve_address(a.substr(0, colon));
        return {first, colon == std::string_view::npos ? first : resolve_address(a.substr(colon + 1))};
    }
};
// Every sheet request returns the same LimitSheet, so all cells land in one grid. The workbook
// written here has a single sheet.
struct LimitFactory final : ss::iface::import_factory {
    LimitStrings strings;
    LimitSheet sheet;
    LimitReferences references;
    ss::iface::import_shared_strings *get_shared_strings() override { return &strings; }
    ss::iface::import_reference_resolver *get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &references;
    }
    ss::iface::import_sheet *append_sheet(ss::sheet_t, std::string_view) override { return &sheet; }
    ss::iface::import_sheet *get_sheet(std::string_view) override { return &sheet; }
    ss::iface::import_sheet *get_sheet(ss::sheet_t) override { return &sheet; }
    void finalize() override {}
};

// The limit: the file read with liborcus and the same rows (the same
// columns, with the pinyin initials, month-day texts and order keys the
// import derives) inserted with SQLite's C API in one transaction.
bool limitImport(const QString &xlsxPath, const QString &dbPath, int *stored)
{
    LimitFactory factory;
    orcus::orcus_xlsx reader(&factory);
    // The whole file is parsed into factory before any database work, and this parse counts toward
    // the limit's time.
    reader.read_file(QFile::encodeName(xlsxPath).toStdString());

    sqlite3 *db = nullptr;
    if (sqlite3_open(dbPath.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    // The column list and placeholders cover the 13 kColumns fields plus pinyin, sr, jn,
    // CompanySort and CustCodeSort, 18 in all.
    std::string sql = "insert into Custom (";
    for (int c = 0; c < kColumnCount; ++c)
        sql += std::string(kColumns[c].field) + ",";
    sql += "pinyin, sr, jn, CompanySort, CustCodeSort) values (";
    for (int c = 0; c < kColumnCount + 5; ++c)
        sql += c ? ",?" : "?";
    sql += ")";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    // This is day zero of the spreadsheet date system, and a cell value of n means n days after
    // it.
    const qint64 origin = QDate(1899, 12, 30).toJulianDay();
    *stored = 0;
    // Row 0 holds the headings, so data starts at row 1.
    for (std::size_t r = 1; r < factory.sheet.rows.size(); ++r) {
        const auto &cells = factory.sheet.rows[r];
        QString name, code;
        QDate days[2];
        for (int c = 0; c < kColumnCount; ++c) {
            // Cells past the end of a row count as empty.
            const LimitCell cell = std::size_t(c) < cells.size() ? cells[std::size_t(c)] : LimitCell{};
            if (cell.kind == 1) {
                const std::string &s = factory.strings.strings[cell.string];
                // SQLITE_STATIC suffices because the strings stay in factory until after the last
                // step.
                sqlite3_bind_text(st, c + 1, s.data(), int(s.size()), SQLITE_STATIC);
                if (c == 0)
                    code = QString::fromUtf8(s.data(), qsizetype(s.size()));
                if (c == 1)
                    name = QString::fromUtf8(s.data(), qsizetype(s.size()));
            } else if (cell.kind == 2 && kColumns[c].date) {
                // The cast drops any time-of-day fraction, keeping whole days only.
                const QDate day = QDate::fromJulianDay(origin + qint64(cell.number));
                // Column 4 is the birthday and column 5 the anniversary. Both are kept for the
                // month-day fields below.
                days[c == 4 ? 0 : 1] = day;
                char iso[16];
                std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", day.year(), day.month(), day.day());
                sqlite3_bind_text(st, c + 1, iso, 10, SQLITE_TRANSIENT);
            } else {
                // Empty cells, and numbers outside date columns, bind NULL. This also replaces the
                // previous row's value, since reset keeps bindings.
                sqlite3_bind_null(st, c + 1);
            }
        }
        // These are derived from the name and the two dates: the name's pinyin initials and a
        // month-day text for each date.
        const QByteArray pinyin = PinyinInitials(name).toUtf8();
        const QByteArray sr = CustomerNumbers::monthDay(days[0]).toUtf8();
        const QByteArray jn = CustomerNumbers::monthDay(days[1]).toUtf8();
        sqlite3_bind_text(st, kColumnCount + 1, pinyin.constData(), int(pinyin.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, kColumnCount + 2, sr.constData(), int(sr.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, kColumnCount + 3, jn.constData(), int(jn.size()), SQLITE_TRANSIENT);
        // The sort columns get blobs, built from the name's pinyin order key and from the code.
        const QByteArray nameKey = Collation::sortKey(PinyinOrderKey(name));
        const QByteArray codeKey = Collation::sortKey(code);
        sqlite3_bind_blob(st, kColumnCount + 4, nameKey.constData(), int(nameKey.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, kColumnCount + 5, codeKey.constData(), int(codeKey.size()), SQLITE_TRANSIENT);
        // Only inserts that complete count toward stored, which benchImport compares with rows.
        if (sqlite3_step(st) == SQLITE_DONE)
            ++*stored;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The commit alone decides the result, and rows that failed show only in stored.
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

int benchImport(int rows)
{
    // The workbook and every database live in this directory, which is removed when dir goes out
    // of scope.
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("customers.xlsx"));
    QString error;
    if (!writeWorkbook(dir.filePath(QStringLiteral("source.db")), xlsx, rows, &error)) {
        out() << "cannot prepare the workbook: " << error << Qt::endl;
        return 1;
    }

    // Best of two runs each, every run into a new database.
    double ours = 1e300, limit = 1e300;
    int imported = 0, stored = 0;
    for (int run = 0; run < 2; ++run) {
        const QString oursDb = dir.filePath(QStringLiteral("ours%1.db").arg(run));
        const QString limitDb = dir.filePath(QStringLiteral("limit%1.db").arg(run));
        if (!DatabaseSetup::createDatabase(oursDb, &error) || !DatabaseSetup::createDatabase(limitDb, &error)) {
            out() << "cannot prepare the database: " << error << Qt::endl;
            return 1;
        }
        TFrm_Data data;
        // Both files opened once by the program: the same indexes on both.
        const bool prepared = data.connectTo(limitDb, &error);
        data.disconnectDatabase();
        if (!prepared || !data.connectTo(oursDb, &error)) {
            out() << error << Qt::endl;
            return 1;
        }
        // The program's time includes reading the workbook and the pairs as well as the import.
        // min keeps the faster of the two runs.
        ours = std::min(ours, BenchRun::bestOf(1, [&] {
            SheetData sheet;
            QList<CustomerImport::Pair> pairs;
            if (!SheetReader::read(xlsx, &sheet, &error)
                || !CustomerImport::readPairs(data.ADOConnection1(), &pairs, &error)) {
                out() << error << Qt::endl;
                return;
            }
            const CustomerImport::Result result = CustomerImport::run(data.ADOConnection1(), sheet, pairs);
            if (!result.completed)
                out() << result.error << Qt::endl;
            imported = result.succeeded;
        }));
        // The limit's success shows through stored, which is checked against rows below.
        limit = std::min(limit, BenchRun::bestOf(1, [&] { limitImport(xlsx, limitDb, &stored); }));
    }
    // The counts come from the last run. With rows 1000 and 998 imported, the line ends "
    // (imported 998, limit stored 1000)".
    const QString note = imported == rows && stored == rows
            ? QString()
            : QStringLiteral(" (imported %1, limit stored %2)").arg(imported).arg(stored);
    BenchRun::report("import", "rows", rows, ours, limit, BenchRun::peakMemory() + note);
    return 0;
}
