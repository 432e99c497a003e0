#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class SheetData;

// Customers read from a spreadsheet into Custom, by the heading map kept in
// T_Import (rows of table key "custom"): each map row names a customer column
// (S_Field, shown by its caption FieldName) and the sheet heading (F_Field)
// whose column feeds it.
namespace CustomerImport {

constexpr const char *TableKey = "custom";
// The map holds at most this many pairs; further rows take no part.
constexpr int MaxPairs = 51;

struct Pair {
    QString heading;   // F_Field
    QString column;    // S_Field
    QString caption;   // FieldName
};

// The map rows that take part, in ImportID order: rows whose heading is
// empty or only blanks are left out (a heading cleared in the map means the
// column is not imported).
bool readPairs(const QSqlDatabase &db, QList<Pair> *pairs, QString *error);

// Offers a new sheet's headings in the map: the j-th map row (ImportID order)
// takes the j-th heading; rows past the last heading keep theirs.
bool prefillHeadings(const QSqlDatabase &db, const QStringList &headings, QString *error);

struct RowFailure {
    int row = 0;        // the sheet's row number, the heading row being 1
    QString reason;
};

struct Result {
    bool completed = false;   // false: stopped by a database error (see error)
    QString error;
    int succeeded = 0;
    int failed = 0;
    QList<RowFailure> failures;
};

struct Options {
    // Check every row and store nothing.
    bool dryRun = false;
    // Rows are committed in batches of this many, so other workstations are
    // not kept waiting behind one long write.
    int commitEvery = 5000;
    // progress(done, total) after every ProgressInterval rows and after the
    // last; total is the number of data rows.
    std::function<void(int done, int total)> progress;
};
constexpr int ProgressInterval = 200;

// Imports every data row of the sheet (row 1 is the headings) on its own: a
// row that fails is rolled back alone and counted, and the next row goes on.
// A row fails when a map heading is not in the sheet, its target column is not
// a column of Custom, its customer number is empty or already taken (by a
// stored customer or an earlier row), or a value does not convert to its
// column (dates, numbers). Numbers and names are trimmed, as the customer
// editor keeps them; the pinyin initials of the name and the month-day texts
// of birthday and anniversary are computed as the editor does. Runs in one
// transaction with a savepoint per row, committed every commitEvery rows and
// at the end.
Result run(const QSqlDatabase &db, const SheetData &sheet, const QList<Pair> &pairs, const Options &options = {});

// "导入数据完成,导入成功 n 条,导入失败 m 条"
QString resultText(const Result &result);

// A date as the sheet may give it: "yyyy-M-d", "yyyy/M/d", "yyyy.M.d",
// "yyyy年M月d日" or "yyyyMMdd", optionally followed by a time of day.
// Invalid when the text is none of these.
QDate parseDate(const QString &text);

} // namespace CustomerImport
