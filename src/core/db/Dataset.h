#pragma once
#include "core/db/SqlDialect.h"
#include "core/db/Transaction.h"
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/base/Money.h"

// A query with a current row, the one abstraction every window binds to.
//
// A long list holds only a window of rows around what is being looked at and
// reads any other row on demand by its position in the statement's order
// (each read is a statement of its own, so no read stays open between user
// actions and other workstations' changes are never blocked): the last row
// or one in the middle is reached at once and memory stays bounded. The
// record count is exact, from a count statement. A short list, a list with
// cached updates and a list ordered in memory hold every row. Rows can be appended, edited and
// deleted through the dataset, which writes them to its table by its key with
// bound values, at once or, with cached updates, when applyUpdates() runs
// inside the caller's transaction. A detail dataset takes ":Field" parameters
// from its master's current row and reopens whenever that row changes.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Calculation = std::function<QVariant(const Dataset &, int row)>;

    explicit Dataset(const QString &name = QString(), QObject *parent = nullptr);
    ~Dataset() override;

    // ---- connection and statement
    void setConnectionName(const QString &connection);
    QString connectionName() const { return m_connection; }
    QSqlDatabase database() const;

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams();

    bool open();
    bool open(const QString &sql, const QVariantMap &params = {});
    // Reopens with the same statement, keeping the current row by its key.
    bool refresh();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    QString lastError() const { return m_error; }

    // ---- master/detail
    // fields: one or more master fields separated by ';'. Each fills the
    // parameter of the same name.
    void setMaster(Dataset *master, const QString &fields);
    void clearMaster();
    Dataset *master() const { return m_master; }

    // ---- fields
    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int column) const { return m_fields.value(column); }
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    bool isCalculated(int column) const { return column >= m_storedFieldCount && column < fieldCount(); }
    // What the table's column stores (text for calculated columns and
    // statements over several tables): the grid's cell editor follows it.
    SqlDialect::StoredKind storedKind(int column) const;
    QString displayLabel(const QString &name) const;
    void setDisplayLabel(const QString &name, const QString &label);
    // A column computed per row by fn; it survives reopening.
    void addCalculatedField(const QString &name, Calculation fn);

    // ---- rows
    int recordCount();
    // Rows a view shows: every row of the statement, held or not.
    int fetchedCount() const { return m_whole ? int(m_rows.size()) : m_total; }
    // Rows held in memory.
    int heldCount() const { return int(m_rows.size()) + (m_pendingAt >= 0 ? 1 : 0); }
    bool holdsAllRows() const { return m_whole; }
    // Every row is reachable by its position; nothing is left to fetch.
    bool canFetchMore() const { return false; }
    int fetchMore() { return 0; }
    void fetchAll() {}
    bool isEmpty();
    int currentRow() const { return m_current; }
    // Open, not empty, and on a row: something a record command can work on.
    bool hasCurrentRow() { return isOpen() && !isEmpty() && currentRow() >= 0; }
    bool moveTo(int row);
    bool first() { return moveTo(0); }
    bool last();
    bool next();
    bool prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // Moves to the first row whose field equals value (text compare, case-insensitive).
    bool locate(const QString &field, const QVariant &value);
    // The first row from `from` on, then from the top, whose stored column's
    // text starts with prefix (case-insensitive); -1 when none does. A list
    // that is not held whole is searched by the database.
    int findRow(int column, const QString &prefix, int from);

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;
    QVariant fieldValue(const QString &field) const;
    QString fieldText(const QString &field) const { return fieldValue(field).toString(); }
    // Exact sum of a column over every row of the statement (footer sums), in
    // 1/10000 units; from the rows held when all are held, else from the
    // database in whole units of 1/10000, so no floating-point noise adds up.
    Money sum(const QString &field);
    // Fields whose sums a long list reads with its count, in the same pass
    // over the rows (the sales query's footer); sum() then answers from them
    // until the rows change or are read again.
    void setSummedFields(const QStringList &fields) { m_summedFields = fields; }
    // Runs the whole statement, in the dataset's order, on q for the caller
    // to read forward; the rows are not kept (exports of large lists).
    bool scanAll(class QSqlQuery &q) const;

    // ---- editing
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    void setTable(const QString &table, const QString &keyField = QString());
    QString tableName() const { return m_table; }
    QString keyField() const { return m_key; }
    bool isModified() const;

    bool append();
    bool edit();
    bool setFieldValue(const QString &field, const QVariant &value);
    // Writes the row being appended or edited. An edited row is written only
    // while the stored row still holds, in the columns this edit writes, what
    // edit() read: another workstation's save in between is not overwritten
    // without a word (lastConflict() says what was found).
    bool post();
    // What the last refused post() found: the row changed or deleted by
    // another workstation since it was read.
    enum class Conflict { None, Changed, Deleted };
    Conflict lastConflict() const { return m_conflict; }
    // Writes the row being edited over what another workstation stored
    // since it was read (the clerk's "仍然保存").
    bool postOverwriting();
    void cancel();
    bool deleteCurrent();

    // ---- cached updates
    void setCachedUpdates(bool on) { m_cached = on; }
    bool cachedUpdates() const { return m_cached; }
    bool hasPendingUpdates() const;
    // Writes the cached changes; call inside a transaction. The cache is kept
    // until commitUpdates(), so a rolled-back transaction can be retried.
    bool applyUpdates();
    void commitUpdates();
    // Discards the cached changes and reads the rows again.
    void cancelUpdates();

    // ---- order, as "  a DESC , b"; the fields must exist (calculated ones
    // too).
    bool setSort(const QString &sortText);
    QString sort() const { return m_sortText; }
    // True when the order is kept in memory, not by the statement.
    bool ordersInMemory() const { return m_sortInMemory; }

    int pageSize() const { return m_firstPage; }
    void setPageSize(int rows) { m_firstPage = qMax(1, rows); }

signals:
    void aboutToReset();
    void reset();
    void aboutToInsertRows(int first, int last);
    void rowsInserted();
    void aboutToRemoveRow(int row);
    void rowRemoved();
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();

private:
    enum RowStatus : quint8 { Unchanged, Inserted, Modified };
    // A row read from the database is held packed, a small fraction of the
    // memory of its values one by one, so long lists fit in memory; a row
    // the dataset writes holds its values (stored and calculated columns).
    struct Row {
        QByteArray packed;
        QVector<QVariant> values;
        RowStatus status = Unchanged;
    };
    QVariant cell(const Row &row, int column) const;
    QVector<QVariant> rowValues(const Row &row) const;

    bool execOpen();
    bool readFields(const QSqlRecord &record);
    // Reads up to limit rows (all when negative) from offset in the
    // statement's order; false when the statement fails.
    bool readRows(qint64 offset, qint64 limit, std::vector<Row> *rows, bool takeFields = false) const;
    bool holdWhole();
    // The statement's order reversed, when that is exactly its rows read
    // backwards; empty otherwise.
    QString reversedOrder() const;
    // The row at a position of the views, read into the window when it is
    // not held; null when it cannot be read.
    const Row *rowAt(int row) const;
    Row *heldRow(int row);
    qint64 dbPosition(int row) const { return row - ((m_pendingAt >= 0 && row > m_pendingAt) ? 1 : 0); }
    bool holdDbRow(qint64 db) const;
    qint64 countRows() const;
    QString sumTerm(int column) const;
    // Position of the first row (from 0) at or after `after` whose column
    // matches condition, by the database; -1 when none does.
    qint64 findByDatabase(int column, const QString &condition, const QVariantMap &values, qint64 after) const;
    QString orderedSql() const;
    // The key that ends the order of a list of one table's rows, when the
    // statement is "select *" from a table with an autonumber key, or from a
    // saved query that shows the key of its first table.
    QString orderKey() const;
    QString pagedSql(qint64 limit, qint64 offset) const;
    QString innerSql() const;
    // Runs a read; a read that failed because the connection was lost runs
    // once more after the connection is opened again. On failure the
    // engine's text is in m_failure.
    bool bindAndExec(class QSqlQuery &q, const QString &sql, const QVariantMap &extra = {}) const;
    bool execBound(class QSqlQuery &q, const QString &sql, const QVariantMap &extra) const;
    // The engine's text of a failed write; opens a lost connection again.
    QString writeFailed(const class QSqlQuery &q) const;
    void setCurrent(int row);
    void resolveTable();
    QStringList writableColumns() const;
    bool writeInsert(Row &row, QVariant *newKey);
    // mustExist: a row no longer stored is a conflict; asRead: so is a row
    // whose written columns no longer hold what edit() read.
    bool writeUpdate(const Row &row, const QVector<bool> *changed, bool mustExist, bool asRead);
    // Whether the stored row still holds, in the changed columns, the values
    // edit() read; sets m_conflict when not.
    // The stored values of columns of the row with key (*found false when
    // there is none); false, with the error set, when the read failed.
    bool readStored(const QVariant &key, const QStringList &columns, QVariantList *values, bool *found);
    // Whether stored values of columns are what the edit read; otherwise
    // the conflict is set.
    bool sameAsRead(const QStringList &columns, const QVariantList &stored);
    bool beginUnit(std::optional<Transaction> &unit, Transaction::Mode mode);
    bool commitUnit(Transaction &unit);
    // A line in the operations log for a change of this dataset's table.
    bool logChange(const QString &action, const QVariant &key, const QString &detail);
    // Drops the held rows of a long list and counts its rows again, so the
    // positions shown are the statement's positions now.
    void rereadWindow();
    bool writeDelete(const QVariant &key);
    void rereadRow(Row &row);
    bool showInsertedRow(const QVariant &key);
    void masterChanged();
    void setError(const QString &e) const { m_error = e; }
    void resetContent();
    int orderRows();

    QString m_connection;
    QString m_sql;
    QVariantMap m_params;      // keys lower-case
    QString m_sort;       // the order as put into statements
    QString m_sortText;   // the order as given
    struct SortKey {
        int column;
        bool descending;
        int fallback = -1;   // read where column is NULL (a name without its order key)
    };
    QVariant sortValue(int row, const SortKey &k) const;
    QVector<SortKey> m_sortKeys;
    bool m_sortInMemory = false;   // cached changes or calculated fields: ordered here
    mutable QString m_error;
    mutable QString m_failure;   // the engine's text of the last failed read

    QPointer<Dataset> m_master;
    QStringList m_masterFields;
    QMetaObject::Connection m_masterConn, m_masterResetConn;

    QStringList m_fields;
    QVector<bool> m_textFields;   // stored fields holding text (ordered by "zh")
    QHash<QString, int> m_fieldIndex;     // lower-case name -> column
    QHash<QString, QString> m_labels;     // lower-case name -> label
    int m_storedFieldCount = 0;
    QStringList m_calcNames;
    QVector<Calculation> m_calcFns;

    // Held rows: all of them (m_whole), or a window of the statement's rows
    // from position m_base on. A row being appended to a list that is not
    // held whole is held apart, at m_pendingAt, until it is posted.
    mutable std::deque<Row> m_rows;
    mutable qint64 m_base = 0;
    bool m_whole = true;
    int m_total = 0;           // rows shown when not held whole
    int m_pendingAt = -1;
    Row m_pendingRow;
    int m_firstPage = 200;
    qint64 m_knownCount = -1;  // the count, when a reopen cannot change it
    QStringList m_summedFields;
    mutable QHash<int, Money> m_sums;   // read with the count, by column

    int m_current = -1;
    Row m_currentCopy;              // a long list's current row, as it became current
    bool m_hasCurrentCopy = false;
    bool m_eof = true, m_bof = true;
    State m_state = State::Inactive;

    QString m_table, m_key;
    bool m_tableExplicit = false;
    int m_keyColumn = -1;

    // edit buffer
    int m_editRow = -1;
    QVector<QVariant> m_buffer;
    QVector<bool> m_changed;
    QVector<QVariant> m_original;   // the row as edit() read it
    Conflict m_conflict = Conflict::None;
    bool m_overwrite = false;

    bool m_cached = false;
    QVector<QVariant> m_deletedKeys;
    QHash<int, QVariant> m_appliedKeys;   // row index -> key given by the database
};
