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

// Offers a new sheet's headings in the map: a heading equal to a map row's
// caption (FieldName) or to the heading it had goes to that row; then the
// j-th map row (ImportID order) not matched takes the j-th heading if no row
// took it. Rows left keep theirs.
bool prefillHeadings(const QSqlDatabase &db, const QStringList &headings, QString *error);

struct RowFailure {
    int row = 0;        // the sheet's row number, the heading row being 1
    QString reason;
};

struct Result {
    bool completed = false;   // false: cut short (see error and stored)
    QString error;            // why it was cut short; never empty then
    int succeeded = 0;        // new customers
    int updated = 0;          // customers changed (Options::update)
    int failed = 0;
    int stored = 0;           // rows stored for good when cut short
    QList<RowFailure> failures;
};

// The map's headings that the sheet does not have, each once, in map order.
QStringList missingHeadings(const QStringList &sheetHeadings, const QList<Pair> &pairs);

struct Options {
    // Check every row and store nothing.
    bool dryRun = false;
    // Rows are committed in batches of this many, so other workstations are
    // not kept waiting behind one long write.
    int commitEvery = 5000;
    // progress(done, total) after every ProgressInterval rows and after the
    // last; total is the number of data rows.
    std::function<void(int done, int total)> progress;
    // A row whose number is stored already changes that customer (only the
    // mapped columns, with the pinyin initials and month-day texts that
    // follow them) instead of failing as a duplicate.
    bool update = false;
    // Map rows whose heading the sheet lacks are left out, instead of making
    // every row fail.
    bool skipMissing = false;
    // Stored as the customers' 录入员 (F_User) when the map gives none, so
    // the operator who imported them sees them.
    QString operatorName;
    // The file the rows come from, as the operations log names it.
    QString source;
};
constexpr int ProgressInterval = 200;

// Imports every data row of the sheet (row 1 is the headings) on its own: a
// row that fails is rolled back alone and counted, and the next row goes on.
// A row fails when a map heading is not in the sheet, its target column is not
// a column of Custom, its customer number is empty or already taken (by a
// stored customer or an earlier row), a value does not convert to its column
// (dates, numbers), or a cell holds what cannot be stored (a NUL character,
// more than SheetLimits::MaxCellBytes). Numbers and names are trimmed, as the
// customer editor keeps them; the pinyin initials of the name and the
// month-day texts of birthday and anniversary are computed as the editor
// does. Rows are written in batches of commitEvery, each one write
// transaction with a savepoint per row; on SQLite a batch waits for another
// workstation's batch to commit rather than failing its rows.
Result run(const QSqlDatabase &db, const SheetData &sheet, const QList<Pair> &pairs, const Options &options = {});

// "导入数据完成,导入成功 n 条,导入失败 m 条" ("...,更新 u 条,..." when
// customers were updated); for an import cut short, "导入中断: reason" and
// how many rows were stored before it stopped.
QString resultText(const Result &result);

// A date as the sheet may give it: "yyyy-M-d", "yyyy/M/d", "yyyy.M.d",
// "yyyy年M月d日" or "yyyyMMdd", optionally followed by a time of day.
// Invalid when the text is none of these.
QDate parseDate(const QString &text);

} // namespace CustomerImport
