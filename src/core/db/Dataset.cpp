#include "core/db/Dataset.h"
#include "core/db/AuditLog.h"
#include "core/db/SchemaSpelling.h"
#include "core/db/SqlDialect.h"
#include "core/db/Collation.h"
#include "core/db/DatabaseError.h"
#include "core/db/NameOrder.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include "core/db/Reconnect.h"
#include "core/db/Transaction.h"
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Rows of a long list held at most, around the rows looked at.
constexpr qint64 kMaxHeld = 5000;

// The statement without an ORDER BY at its end: counting does not need the
// order, and without it the engine counts from an index instead of sorting.
QString withoutTrailingOrder(const QString &sql)
{
    int depth = 0;
    int orderAt = -1;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (c == u'o' || c == u'O') && (i == 0 || sql[i - 1].isSpace())
                   && sql.mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0
                   && i + 5 < sql.size() && sql[i + 5].isSpace()) {
            orderAt = i;
        } else if (depth == 0 && orderAt >= 0 && (c == u'l' || c == u'L')
                   && sql.mid(i, 5).compare(QLatin1String("limit"), Qt::CaseInsensitive) == 0) {
            return sql;   // a LIMIT after the order changes the count
        }
    }
    if (orderAt < 0)
        return sql;
    static const QRegularExpression by(QStringLiteral("^order\\s+by\\s"), QRegularExpression::CaseInsensitiveOption);
    return by.match(sql.mid(orderAt)).hasMatch() ? sql.left(orderAt) : sql;
}

// Packed values: per column a tag byte, then what the tag needs. The values
// come back exactly as the driver gave them, typed nulls included.
enum PackTag : quint8 { PackNull, PackInteger, PackReal, PackText, PackBytes, PackOther };

template <typename T>
void packRaw(QByteArray &out, const T &v)
{
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

template <typename T>
T unpackRaw(const char *&at)
{
    T v;
    std::memcpy(&v, at, sizeof v);
    at += sizeof v;
    return v;
}

void packValue(QByteArray &out, const QVariant &v)
{
    if (v.isNull()) {
        out.append(char(PackNull));
        packRaw(out, qint32(v.metaType().id()));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
        out.append(char(PackInteger));
        packRaw(out, v.toLongLong());
        return;
    case QMetaType::Double:
        out.append(char(PackReal));
        packRaw(out, v.toDouble());
        return;
    case QMetaType::QString: {
        const QString text = v.toString();
        out.append(char(PackText));
        packRaw(out, quint32(text.size()));
        out.append(reinterpret_cast<const char *>(text.constData()), qsizetype(text.size() * sizeof(QChar)));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        out.append(char(PackBytes));
        packRaw(out, quint32(bytes.size()));
        out.append(bytes);
        return;
    }
    default: {
        QByteArray other;
        QDataStream stream(&other, QIODevice::WriteOnly);
        stream << v;
        out.append(char(PackOther));
        packRaw(out, quint32(other.size()));
        out.append(other);
        return;
    }
    }
}

// Moves past one packed value; reads it into *value when given.
void unpackValue(const char *&at, QVariant *value)
{
    const auto tag = PackTag(quint8(*at++));
    switch (tag) {
    case PackNull: {
        const auto type = unpackRaw<qint32>(at);
        if (value)
            *value = QVariant(QMetaType(type));
        return;
    }
    case PackInteger: {
        const auto v = unpackRaw<qint64>(at);
        if (value)
            *value = QVariant(qlonglong(v));
        return;
    }
    case PackReal: {
        const auto v = unpackRaw<double>(at);
        if (value)
            *value = QVariant(v);
        return;
    }
    case PackText: {
        const auto size = unpackRaw<quint32>(at);
        if (value) {
            QString text(qsizetype(size), Qt::Uninitialized);
            std::memcpy(text.data(), at, size * sizeof(QChar));
            *value = QVariant(text);
        }
        at += size * sizeof(QChar);
        return;
    }
    case PackBytes:
    case PackOther: {
        const auto size = unpackRaw<quint32>(at);
        if (value) {
            const QByteArray bytes(at, qsizetype(size));
            if (tag == PackBytes) {
                *value = QVariant(bytes);
            } else {
                QDataStream stream(bytes);
                stream >> *value;
            }
        }
        at += size;
        return;
    }
    }
}
} // namespace

QVariant Dataset::cell(const Row &row, int column) const
{
    if (!row.values.isEmpty())
        return row.values.value(column);
    if (column < 0 || column >= m_storedFieldCount)
        return {};
    const char *at = row.packed.constData();
    for (int c = 0; c < column; ++c)
        unpackValue(at, nullptr);
    QVariant v;
    unpackValue(at, &v);
    return v;
}

// The values of a row, stored and calculated columns, ready to be edited.
QVector<QVariant> Dataset::rowValues(const Row &row) const
{
    if (!row.values.isEmpty())
        return row.values;
    QVector<QVariant> values(fieldCount());
    const char *at = row.packed.constData();
    for (int c = 0; c < m_storedFieldCount; ++c)
        unpackValue(at, &values[c]);
    return values;
}

Dataset::Dataset(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::setConnectionName(const QString &connection)
{
    m_connection = connection;
}

QSqlDatabase Dataset::database() const
{
    return m_connection.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(m_connection, false);
}

void Dataset::setSql(const QString &sql)
{
    m_sql = sql;
    m_sort.clear();
    m_sortText.clear();
    m_sortKeys.clear();
    m_sortInMemory = false;
    if (!m_tableExplicit) {
        m_table.clear();
        m_key.clear();
    }
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toLower(), value);
}

QVariant Dataset::param(const QString &name) const
{
    return m_params.value(name.toLower());
}

void Dataset::clearParams()
{
    m_params.clear();
}

bool Dataset::open(const QString &sql, const QVariantMap &params)
{
    setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        setParam(it.key(), it.value());
    return open();
}

bool Dataset::open()
{
    if (m_master)
        for (const QString &f : m_masterFields)
            setParam(f, m_master->isOpen() ? m_master->fieldValue(f) : QVariant());
    return execOpen();
}

bool Dataset::refresh()
{
    QVariant key;
    const int keepRow = m_current;
    if (m_keyColumn >= 0 && m_current >= 0)
        key = value(m_current, m_keyColumn);
    if (!execOpen())
        return false;
    if (key.isValid() && !key.isNull() && locate(m_key, key))
        return true;
    if (keepRow > 0)
        moveTo(std::min(keepRow, recordCount() - 1));
    return true;
}

void Dataset::resetContent()
{
    m_hasCurrentCopy = false;
    m_rows.clear();
    m_base = 0;
    m_whole = true;
    m_total = 0;
    m_pendingAt = -1;
    m_pendingRow = Row();
    m_deletedKeys.clear();
    m_appliedKeys.clear();
    m_editRow = -1;
    m_buffer.clear();
    m_changed.clear();
    m_sums.clear();
}

void Dataset::close()
{
    if (m_state == State::Inactive && m_fields.isEmpty())
        return;
    emit aboutToReset();
    resetContent();
    m_state = State::Inactive;
    m_current = -1;
    m_eof = m_bof = true;
    emit reset();
    emit stateChanged();
    emit currentChanged(-1);
}

bool Dataset::execOpen()
{
    m_error.clear();
    emit aboutToReset();
    resetContent();
    m_state = State::Inactive;
    m_current = -1;
    m_eof = m_bof = true;
    // The key's column belongs to the previous statement until the first
    // rows of this one name their fields.
    m_keyColumn = -1;
    if (!m_sort.isEmpty())
        Collation::ensureRegistered(database());
    std::vector<Row> rows;
    bool ok = readRows(0, m_firstPage, &rows, true);
    if (ok) {
        // Rows with cached changes and rows ordered in memory are all held.
        const bool whole = int(rows.size()) < m_firstPage || m_cached || m_sortInMemory;
        if (whole && int(rows.size()) >= m_firstPage) {
            rows.clear();
            ok = readRows(0, -1, &rows);
        }
        if (ok && !whole) {
            const qint64 count = m_knownCount >= 0 ? m_knownCount : countRows();
            ok = count >= 0;
            m_total = int(std::max<qint64>(count, qint64(rows.size())));
        }
        if (ok) {
            m_whole = whole;
            for (Row &r : rows)
                m_rows.push_back(std::move(r));
        }
    }
    if (ok) {
        m_state = State::Browse;
        resolveTable();
        if (m_sortInMemory)
            orderRows();
    } else {
        m_rows.clear();
        m_whole = true;
    }
    emit reset();
    emit stateChanged();
    setCurrent(fetchedCount() == 0 ? -1 : 0);
    return ok;
}

QString Dataset::innerSql() const
{
    QString s = m_sql.trimmed();
    while (s.endsWith(u';'))
        s.chop(1);
    return s;
}

// A list read in pages needs a strict order: without one an engine may hand
// rows of equal sort values, or of no order at all, in another order for each
// page (PostgreSQL does), and a long list would show a row twice and skip
// another. A list of one table's rows is therefore ordered by its key last.
QString Dataset::orderKey() const
{
    static const QRegularExpression star(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)(\\s|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression combined(QStringLiteral("\\bjoin\\b|\\bunion\\b|\\bgroup\\s+by\\b|\\bdistinct\\b|,"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString inner = withoutTrailingOrder(innerSql());
    const QRegularExpressionMatch m = star.match(inner);
    if (!m.hasMatch() || combined.match(inner).hasMatch())
        return {};
    const QString table = m.captured(1);
    const QString key = SqlDialect::primaryKey(database(), table);
    if (!key.isEmpty())
        return key;
    // A saved query's rows stand for the rows of its first table: that
    // table's key, when the query shows it, ends the order as well.
    const QString base = SchemaSpelling::viewBase(table);
    const QString baseKey = base.isEmpty() ? QString() : SqlDialect::primaryKey(database(), base);
    return !baseKey.isEmpty() && SchemaSpelling::hasColumn(table, baseKey) ? baseKey : QString();
}

QString Dataset::orderedSql() const
{
    const QString inner = innerSql();
    const QString key = orderKey();
    if (m_sort.isEmpty()) {
        // A statement with an order of its own keeps it as written.
        if (key.isEmpty() || withoutTrailingOrder(inner).size() != inner.size())
            return inner;
        return QStringLiteral("SELECT * FROM (") + inner + QStringLiteral(") q ORDER BY ") + key;
    }
    QString sort = m_sort;
    const bool sortedByKey = std::any_of(m_sortKeys.begin(), m_sortKeys.end(), [&](const SortKey &k) {
        return m_fields.value(k.column).compare(key, Qt::CaseInsensitive) == 0;
    });
    if (key.isEmpty())
        return QStringLiteral("SELECT * FROM (") + inner + QStringLiteral(") q ORDER BY") + sort;
    if (!sortedByKey)
        sort += QStringLiteral(" , ") + key;
    // The order is strict, so the statement's own order decides nothing: left
    // out, the engine reads the first page through the sort column's index
    // (PostgreSQL would otherwise sort the whole table inside).
    return QStringLiteral("SELECT * FROM (") + withoutTrailingOrder(inner) + QStringLiteral(") q ORDER BY") + sort;
}

QString Dataset::pagedSql(qint64 limit, qint64 offset) const
{
    if (limit < 0)
        return orderedSql();
    return orderedSql() + SqlDialect::limitClause(limit, offset);
}

bool Dataset::bindAndExec(QSqlQuery &q, const QString &sql, const QVariantMap &extra) const
{
    m_failure.clear();
    if (execBound(q, sql, extra))
        return true;
    // Reading twice does no harm: after a lost connection is opened again,
    // the read is run once more on the new one.
    QString text = Reconnect::failureText(q, database());
    if (Reconnect::afterFailure(database(), &text)) {
        q = QSqlQuery(database());
        if (execBound(q, sql, extra))
            return true;
        text = Reconnect::failureText(q, database());
    }
    m_failure = text;
    return false;
}

QString Dataset::writeFailed(const QSqlQuery &q) const
{
    // The write may have reached the server before the connection broke:
    // it is not repeated, the clerk is told; the connection is opened again
    // for what follows.
    QString text = Reconnect::failureText(q, database());
    Reconnect::afterFailure(database(), &text);
    return text;
}

bool Dataset::execBound(QSqlQuery &q, const QString &sql, const QVariantMap &extra) const
{
    const SqlDialect::Positional p = SqlDialect::toPositional(sql);
    q.setForwardOnly(true);
    if (!q.prepare(p.sql))
        return false;
    for (const QString &name : p.names) {
        const QString key = name.toLower();
        q.addBindValue(SqlDialect::toStorage(extra.contains(key) ? extra.value(key) : m_params.value(key)));
    }
    return q.exec();
}

bool Dataset::readFields(const QSqlRecord &read)
{
    QSqlRecord record = read;
    if (SqlDialect::isPostgres(database()))
        SchemaSpelling::respell(record);
    m_fields.clear();
    m_fieldIndex.clear();
    m_textFields.clear();
    for (int i = 0; i < record.count(); ++i) {
        const QString n = record.fieldName(i);
        m_fieldIndex.insert(n.toLower(), int(m_fields.size()));
        m_fields << n;
        m_textFields << (record.field(i).metaType().id() == QMetaType::QString);
    }
    m_storedFieldCount = int(m_fields.size());
    for (const QString &c : std::as_const(m_calcNames)) {
        m_fieldIndex.insert(c.toLower(), int(m_fields.size()));
        m_fields << c;
    }
    return true;
}

QString Dataset::reversedOrder() const
{
    // Only the statement's own order, plain columns ending in the key: the
    // key makes the order strict, so read backwards it is exactly reversed
    // (NULLs included: each engine puts them at the other end when the
    // direction turns).
    if (!m_sort.isEmpty() || m_key.isEmpty())
        return {};
    const QString inner = innerSql();
    const QString base = withoutTrailingOrder(inner);
    // A list ordered by its key alone (see orderedSql).
    if (base.size() == inner.size())
        return orderKey().isEmpty() ? QString() : orderKey() + QStringLiteral(" DESC");
    static const QRegularExpression by(QStringLiteral("^\\s*order\\s+by\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression item(QStringLiteral("^\\s*(\"?)([A-Za-z_][A-Za-z0-9_]*)\\1\\s*(asc|desc)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString order = inner.mid(base.size());
    const QRegularExpressionMatch head = by.match(order);
    if (!head.hasMatch())
        return {};
    order = order.mid(head.capturedLength());
    QStringList reversed;
    QString last;
    for (const QString &part : order.split(u',')) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            return {};
        last = m.captured(2);
        const bool descending = m.captured(3).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        reversed << m.captured(1) + last + m.captured(1) + (descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    if (last.compare(m_key, Qt::CaseInsensitive) != 0)
        return {};
    return reversed.join(QStringLiteral(", "));
}

bool Dataset::readRows(qint64 offset, qint64 limit, std::vector<Row> *rows, bool takeFields) const
{
    // A page in the second half of a long list is read from its end, in the
    // reversed order: the engine then steps over the rows after the page,
    // not over every row before it (the last page of a million rows is read
    // as the first page is).
    // Not inside a unit of work: on PostgreSQL a failed statement would end
    // the unit.
    const qint64 dbRows = qint64(m_total) - (m_pendingAt >= 0 ? 1 : 0);
    if (!takeFields && !m_whole && limit > 0 && offset > dbRows / 2 && offset < dbRows
        && !Transaction::isOpen(database())) {
        const QString reversed = reversedOrder();
        if (!reversed.isEmpty()) {
            const qint64 n = std::min(limit, dbRows - offset);
            QSqlQuery q(database());
            const QString sql = QStringLiteral("SELECT * FROM (") + withoutTrailingOrder(innerSql())
                                + QStringLiteral(") q ORDER BY ") + reversed
                                + SqlDialect::limitClause(n, dbRows - offset - n);
            if (bindAndExec(q, sql)) {
                const size_t first = rows->size();
                const int count = m_storedFieldCount;
                while (q.next()) {
                    Row r;
                    for (int c = 0; c < count; ++c)
                        packValue(r.packed, q.value(c));
                    r.packed.squeeze();
                    rows->push_back(std::move(r));
                }
                std::reverse(rows->begin() + qsizetype(first), rows->end());
                return true;
            }
            // A statement whose columns the outer order cannot name: read
            // forwards as usual.
        }
    }
    QSqlQuery q(database());
    if (!bindAndExec(q, pagedSql(limit, offset))) {
        setError(DatabaseError::userText(m_failure));
        return false;
    }
    if (takeFields)
        const_cast<Dataset *>(this)->readFields(q.record());
    const int stored = m_storedFieldCount;
    if (limit > 0)
        rows->reserve(size_t(std::min<qint64>(limit, 4096)));
    while (q.next()) {
        Row r;
        for (int c = 0; c < stored; ++c)
            packValue(r.packed, q.value(c));
        r.packed.squeeze();
        rows->push_back(std::move(r));
    }
    return true;
}

// The number of rows, and the sums of the summed fields along with it: one
// pass over the rows instead of one for each.
qint64 Dataset::countRows() const
{
    QString sums;
    QList<int> summed;
    for (const QString &field : m_summedFields)
        if (const int c = fieldIndex(field); c >= 0 && c < m_storedFieldCount) {
            summed << c;
            sums += sumTerm(c);
        }
    QSqlQuery q(database());
    m_sums.clear();
    if (bindAndExec(q, QStringLiteral("SELECT COUNT(*)") + sums + QStringLiteral(" FROM (") + withoutTrailingOrder(innerSql())
                               + QStringLiteral(") q"))
        && q.next()) {
        for (int i = 0; i < summed.size(); ++i)
            m_sums.insert(summed[i], Money::fromUnits(q.value(i + 1).toLongLong()));
        return q.value(0).toLongLong();
    }
    setError(DatabaseError::userText(m_failure));
    return -1;
}

// Each value rounded to 1/10000 and summed as whole numbers: exact.
QString Dataset::sumTerm(int column) const
{
    return QStringLiteral(", SUM(CAST(ROUND(%1 * 10000) AS BIGINT))").arg(SqlDialect::quotedName(database(), m_fields[column]));
}

// Reads every row into memory: for an order kept in memory.
bool Dataset::holdWhole()
{
    if (m_whole)
        return true;
    if (isEditing() && !post())
        return false;
    std::vector<Row> rows;
    if (!readRows(0, -1, &rows))
        return false;
    m_rows.clear();
    for (Row &r : rows)
        m_rows.push_back(std::move(r));
    m_base = 0;
    m_whole = true;
    return true;
}

// Keeps the window around the rows looked at: reading on from its end or
// back from its start extends it (dropping rows at its other end beyond
// kMaxHeld), any other row starts a new window around it.
bool Dataset::holdDbRow(qint64 db) const
{
    const qint64 end = m_base + qint64(m_rows.size());
    if (db >= m_base && db < end)
        return true;
    const qint64 page = std::max(m_firstPage, 50);
    std::vector<Row> rows;
    if (!m_rows.empty() && db >= end && db < end + page) {
        if (!readRows(end, page, &rows))
            return false;
        for (Row &r : rows)
            m_rows.push_back(std::move(r));
        while (qint64(m_rows.size()) > kMaxHeld && m_base + 1 <= db - page) {
            m_rows.pop_front();
            ++m_base;
        }
    } else if (!m_rows.empty() && db < m_base && db >= m_base - page) {
        const qint64 start = std::max<qint64>(0, m_base - page);
        if (!readRows(start, m_base - start, &rows))
            return false;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            m_rows.push_front(std::move(*it));
        m_base = start;
        while (qint64(m_rows.size()) > kMaxHeld && m_base + qint64(m_rows.size()) > db + page)
            m_rows.pop_back();
    } else {
        const qint64 start = std::max<qint64>(0, db - page / 2);
        if (!readRows(start, page, &rows))
            return false;
        m_rows.clear();
        for (Row &r : rows)
            m_rows.push_back(std::move(r));
        m_base = start;
    }
    return db >= m_base && db < m_base + qint64(m_rows.size());
}

const Dataset::Row *Dataset::rowAt(int row) const
{
    if (row < 0 || row >= fetchedCount())
        return nullptr;
    if (m_whole)
        return &m_rows[size_t(row)];
    if (row == m_pendingAt)
        return &m_pendingRow;
    if (row == m_current && m_hasCurrentCopy)
        return &m_currentCopy;
    const qint64 db = dbPosition(row);
    if (!holdDbRow(db))
        return nullptr;
    return &m_rows[size_t(db - m_base)];
}

// The row at a position when it is held, without reading it.
Dataset::Row *Dataset::heldRow(int row)
{
    if (row < 0 || row >= fetchedCount())
        return nullptr;
    if (m_whole)
        return &m_rows[size_t(row)];
    if (row == m_pendingAt)
        return &m_pendingRow;
    const qint64 db = dbPosition(row);
    return (db >= m_base && db < m_base + qint64(m_rows.size())) ? &m_rows[size_t(db - m_base)] : nullptr;
}

int Dataset::recordCount()
{
    return isOpen() ? fetchedCount() : 0;
}

bool Dataset::isEmpty()
{
    return !isOpen() || fetchedCount() == 0;
}

void Dataset::setCurrent(int row)
{
    m_current = row;
    // The current record of a long list is kept as it was read when it
    // became current: a window read again later, after another workstation
    // added or removed rows above it, does not put another customer under
    // the clerk's commands.
    m_hasCurrentCopy = false;
    if (!m_whole && row >= 0 && row != m_pendingAt)
        if (const Row *r = rowAt(row)) {
            m_currentCopy = *r;
            m_hasCurrentCopy = true;
        }
    m_eof = m_bof = fetchedCount() == 0;
    emit currentChanged(row);
}

bool Dataset::moveTo(int row)
{
    if (!isOpen() || row < 0)
        return false;
    if (isEditing() && !post())
        return false;
    if (row >= fetchedCount())
        return false;
    if (row != m_current)
        setCurrent(row);
    m_eof = m_bof = false;
    return true;
}

bool Dataset::last()
{
    return moveTo(fetchedCount() - 1);
}

bool Dataset::next()
{
    if (!moveTo(m_current + 1)) {
        m_eof = true;
        return false;
    }
    return true;
}

bool Dataset::prior()
{
    if (m_current <= 0 || !moveTo(m_current - 1)) {
        m_bof = true;
        return false;
    }
    return true;
}

qint64 Dataset::findByDatabase(int column, const QString &condition, const QVariantMap &values, qint64 after) const
{
    // Numbered in the statement's order; the numbering starts at 1.
    const QString sql = QStringLiteral("SELECT n__ FROM (SELECT CAST(%1 AS TEXT) AS f__, row_number() OVER () AS n__ FROM (")
                            .arg(SqlDialect::quotedName(database(), m_fields[column]))
                        + orderedSql() + QStringLiteral(") q) r WHERE n__ > :after__ AND ") + condition
                        + QStringLiteral(" ORDER BY n__") + SqlDialect::limitClause(1, 0);
    QVariantMap extra = values;
    extra.insert(QStringLiteral("after__"), after);
    QSqlQuery q(database());
    if (!bindAndExec(q, sql, extra)) {
        setError(DatabaseError::userText(m_failure));
        return -1;
    }
    return q.next() ? q.value(0).toLongLong() - 1 : -1;
}

bool Dataset::locate(const QString &field, const QVariant &wanted)
{
    const int col = fieldIndex(field);
    if (col < 0 || !isOpen())
        return false;
    const QString text = wanted.toString();
    if (m_whole || col >= m_storedFieldCount) {
        for (int r = 0; r < fetchedCount(); ++r)
            if (value(r, col).toString().compare(text, Qt::CaseInsensitive) == 0)
                return moveTo(r);
        return false;
    }
    if (isEditing() && !post())
        return false;
    const qint64 db = findByDatabase(col, QStringLiteral("lower(f__) = lower(:wanted__)"),
                                     {{QStringLiteral("wanted__"), text}}, 0);
    if (db < 0)
        return false;
    // The position is the statement's now; the rows held were read before
    // another workstation added or removed rows above it when the row held
    // there is another one. They are read again, so that the row moved to
    // is the one sought.
    const bool stale =
        db >= fetchedCount() || value(int(db), col).toString().compare(text, Qt::CaseInsensitive) != 0;
    if (stale)
        rereadWindow();
    if (!moveTo(int(db)))
        return false;
    if (stale)
        setCurrent(int(db));   // another row at the same position: its details follow
    return true;
}

void Dataset::rereadWindow()
{
    emit aboutToReset();
    m_rows.clear();
    m_base = 0;
    const qint64 count = countRows();
    if (count >= 0)
        m_total = int(count);
    emit reset();
}

int Dataset::findRow(int column, const QString &prefix, int from)
{
    if (column < 0 || column >= fieldCount() || !isOpen() || prefix.isEmpty())
        return -1;
    from = std::clamp(from, 0, std::max(0, fetchedCount() - 1));
    auto matches = [&](int row) { return value(row, column).toString().startsWith(prefix, Qt::CaseInsensitive); };
    if (m_whole || column >= m_storedFieldCount || m_pendingAt >= 0) {
        for (int r = from; r < fetchedCount(); ++r)
            if (matches(r))
                return r;
        for (int r = 0; r < from; ++r)
            if (matches(r))
                return r;
        return -1;
    }
    const QString condition = QStringLiteral("lower(substr(f__, 1, :length__)) = lower(:prefix__)");
    const QVariantMap values = {{QStringLiteral("length__"), qint64(prefix.size())}, {QStringLiteral("prefix__"), prefix}};
    qint64 db = findByDatabase(column, condition, values, from);
    if (db < 0 && from > 0) {
        db = findByDatabase(column, condition, values, 0);
        if (db >= from)
            db = -1;
    }
    return int(db);
}

void Dataset::setMaster(Dataset *master, const QString &fields)
{
    clearMaster();
    m_master = master;
    m_masterFields = fields.split(u';', Qt::SkipEmptyParts);
    if (!master)
        return;
    m_masterConn = connect(master, &Dataset::currentChanged, this, &Dataset::masterChanged);
}

void Dataset::clearMaster()
{
    disconnect(m_masterConn);
    disconnect(m_masterResetConn);
    m_master = nullptr;
    m_masterFields.clear();
}

void Dataset::masterChanged()
{
    if (!m_sql.isEmpty() && isOpen()) {
        if (isEditing())
            cancel();
        open();
    }
}

int Dataset::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.trimmed().toLower(), -1);
}

QString Dataset::displayLabel(const QString &name) const
{
    const QString l = m_labels.value(name.toLower());
    if (!l.isEmpty())
        return l;
    const int c = fieldIndex(name);
    return c >= 0 ? m_fields[c] : name;
}

void Dataset::setDisplayLabel(const QString &name, const QString &label)
{
    m_labels.insert(name.toLower(), label);
}

void Dataset::addCalculatedField(const QString &name, Calculation fn)
{
    m_calcNames << name;
    m_calcFns << std::move(fn);
    if (!m_fields.isEmpty()) {
        m_fieldIndex.insert(name.toLower(), int(m_fields.size()));
        m_fields << name;
        for (Row &r : m_rows)
            if (!r.values.isEmpty())
                r.values.resize(fieldCount());
        if (!m_pendingRow.values.isEmpty())
            m_pendingRow.values.resize(fieldCount());
    }
}

QVariant Dataset::value(int row, int column) const
{
    if (row < 0 || row >= fetchedCount() || column < 0 || column >= fieldCount())
        return {};
    if (column >= m_storedFieldCount)
        return m_calcFns[column - m_storedFieldCount](*this, row);
    if (row == m_editRow && isEditing())
        return m_buffer.value(column);
    const Row *r = rowAt(row);
    return r ? cell(*r, column) : QVariant();
}

QVariant Dataset::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

QVariant Dataset::fieldValue(const QString &field) const
{
    return value(m_current, fieldIndex(field));
}

bool Dataset::scanAll(QSqlQuery &q) const
{
    if (!m_sort.isEmpty())
        Collation::ensureRegistered(database());
    return bindAndExec(q, orderedSql());
}

Money Dataset::sum(const QString &field)
{
    const int col = fieldIndex(field);
    if (col < 0 || !isOpen())
        return {};
    if (m_whole || col >= m_storedFieldCount) {
        Money total;
        for (int r = 0; r < fetchedCount(); ++r)
            total = total + Money::fromVariant(value(r, col));
        return total;
    }
    if (const auto read = m_sums.constFind(col); read != m_sums.constEnd())
        return *read;
    QSqlQuery q(database());
    if (bindAndExec(q, QStringLiteral("SELECT") + sumTerm(col).mid(1) + QStringLiteral(" FROM (") + withoutTrailingOrder(innerSql())
                               + QStringLiteral(") q"))
        && q.next())
        return Money::fromUnits(q.value(0).toLongLong());
    setError(DatabaseError::userText(m_failure));
    return {};
}

// ---------------------------------------------------------------- editing

void Dataset::setTable(const QString &table, const QString &keyField)
{
    m_table = table;
    m_key = keyField;
    m_tableExplicit = !table.isEmpty();
    if (isOpen())
        resolveTable();
}

SqlDialect::StoredKind Dataset::storedKind(int column) const
{
    if (column < 0 || column >= m_storedFieldCount || m_table.isEmpty())
        return SqlDialect::StoredKind::Text;
    return SqlDialect::storedKind(database(), m_table, fieldName(column));
}

void Dataset::resolveTable()
{
    if (!m_tableExplicit) {
        // The table of a plain "select ... from T [where ...]" statement.
        static const QRegularExpression from(QStringLiteral("\\bfrom\\s+\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?"),
                                             QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression join(QStringLiteral("\\bjoin\\b|\\bfrom\\s*\\("),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = from.match(m_sql);
        m_table = (m.hasMatch() && !join.match(m_sql).hasMatch()) ? m.captured(1) : QString();
        m_key.clear();
    }
    if (!m_table.isEmpty() && m_key.isEmpty())
        m_key = SqlDialect::primaryKey(database(), m_table);
    m_keyColumn = m_key.isEmpty() ? -1 : fieldIndex(m_key);
}

QStringList Dataset::writableColumns() const
{
    QStringList cols;
    const QStringList tableCols = SqlDialect::tableColumns(database(), m_table);
    for (int c = 0; c < m_storedFieldCount; ++c) {
        if (c == m_keyColumn)
            continue;
        for (const QString &t : tableCols)
            if (t.compare(m_fields[c], Qt::CaseInsensitive) == 0)
                cols << m_fields[c];
    }
    return cols;
}

bool Dataset::isModified() const
{
    return isEditing() && std::any_of(m_changed.begin(), m_changed.end(), [](bool b) { return b; });
}

bool Dataset::append()
{
    if (!isOpen() || (isEditing() && !post()))
        return false;
    // A list held whole takes the row at its end; a long list below the
    // current row, held apart until it is posted.
    const int at = m_whole ? fetchedCount() : (m_current < 0 ? 0 : m_current + 1);
    emit aboutToInsertRows(at, at);
    Row r;
    r.values.resize(fieldCount());
    r.status = Inserted;
    if (m_whole) {
        m_rows.insert(m_rows.begin() + at, std::move(r));
    } else {
        m_pendingRow = std::move(r);
        m_pendingAt = at;
        ++m_total;
    }
    m_appliedKeys.clear();
    emit rowsInserted();
    m_editRow = at;
    m_buffer = rowValues(*rowAt(at));
    m_original.clear();
    m_changed = QVector<bool>(fieldCount(), false);
    m_state = State::Insert;
    emit stateChanged();
    setCurrent(at);
    m_eof = m_bof = false;
    return true;
}

bool Dataset::edit()
{
    if (isEditing())
        return true;
    if (!isOpen() || m_current < 0)
        return false;
    const Row *r = rowAt(m_current);
    if (!r)
        return false;
    m_editRow = m_current;
    m_buffer = rowValues(*r);
    m_original = m_buffer;
    m_changed = QVector<bool>(fieldCount(), false);
    m_state = State::Edit;
    emit stateChanged();
    return true;
}

bool Dataset::setFieldValue(const QString &field, const QVariant &v)
{
    const int c = fieldIndex(field);
    if (c < 0) {
        setError(QStringLiteral("字段不存在: %1").arg(field));
        return false;
    }
    if (c >= m_storedFieldCount)
        return false;
    if (!isEditing() && !edit())
        return false;
    m_buffer[c] = v;
    m_changed[c] = true;
    // A column kept with an order key takes its key along (see NameOrder).
    if (const int key = fieldIndex(NameOrder::keyColumn(m_fields[c])); key >= 0 && key < m_storedFieldCount) {
        m_buffer[key] = NameOrder::keyValue(database(), m_fields[c], v);
        m_changed[key] = true;
    }
    emit rowChanged(m_editRow);
    return true;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    const int row = m_editRow;
    const bool wasInsert = m_state == State::Insert;
    m_state = State::Browse;
    m_editRow = -1;
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    if (wasInsert) {
        emit aboutToRemoveRow(row);
        if (m_whole) {
            m_rows.erase(m_rows.begin() + row);
        } else {
            m_pendingAt = -1;
            m_pendingRow = Row();
            --m_total;
        }
        emit rowRemoved();
        emit stateChanged();
        setCurrent(std::min(row, fetchedCount() - 1));
        return;
    }
    emit stateChanged();
    emit rowChanged(row);
}

bool Dataset::postOverwriting()
{
    m_overwrite = true;
    const bool ok = post();
    m_overwrite = false;
    return ok;
}

bool Dataset::post()
{
    m_sums.clear();
    m_conflict = Conflict::None;
    if (!isEditing())
        return true;
    const int row = m_editRow;
    const Row *held = rowAt(row);
    Row updated;
    updated.status = held ? held->status : Unchanged;
    updated.values = m_buffer;
    updated.packed.clear();
    const bool inserting = m_state == State::Insert;
    if (m_cached) {
        if (!inserting && updated.status == Unchanged)
            updated.status = Modified;
    } else {
        if (m_table.isEmpty() || m_keyColumn < 0) {
            setError(QStringLiteral("这个数据集不能修改"));
            return false;
        }
        if (inserting) {
            QVariant key;
            if (!writeInsert(updated, &key))
                return false;
            updated.values[m_keyColumn] = key;
            if (!m_whole)
                return showInsertedRow(key);
            rereadRow(updated);
        } else if (!writeUpdate(updated, &m_changed, true, !m_overwrite)) {
            return false;
        } else {
            // What is stored now, as the next edit must find it.
            rereadRow(updated);
        }
        updated.status = Unchanged;
    }
    if (row == m_current && m_hasCurrentCopy)
        m_currentCopy = updated;
    if (Row *r = heldRow(row))
        *r = std::move(updated);
    m_state = State::Browse;
    m_editRow = -1;
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    emit stateChanged();
    emit rowChanged(row);
    return true;
}

// A row appended to a long list and posted takes its place in the
// statement's order, and stays the current row there.
bool Dataset::showInsertedRow(const QVariant &key)
{
    const int row = m_editRow;
    m_state = State::Browse;
    m_editRow = -1;
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_pendingAt = -1;
    m_pendingRow = Row();
    rereadWindow();
    emit stateChanged();
    const qint64 at = findByDatabase(m_keyColumn, QStringLiteral("f__ = :wanted__"),
                                     {{QStringLiteral("wanted__"), key.toString()}}, 0);
    const int target = at >= 0 ? int(at) : std::min(row, fetchedCount() - 1);
    setCurrent(target);
    m_eof = m_bof = target < 0;
    return true;
}

bool Dataset::deleteCurrent()
{
    m_sums.clear();
    if (!isOpen() || m_current < 0)
        return false;
    if (isEditing()) {
        if (m_state == State::Insert) {
            cancel();
            return true;
        }
        cancel();
    }
    const int row = m_current;
    const Row *r = rowAt(row);
    if (!r)
        return false;
    if (m_cached) {
        if (r->status != Inserted && m_keyColumn >= 0)
            m_deletedKeys << cell(*r, m_keyColumn);
    } else {
        if (m_table.isEmpty() || m_keyColumn < 0) {
            setError(QStringLiteral("这个数据集不能修改"));
            return false;
        }
        if (!writeDelete(cell(*r, m_keyColumn)))
            return false;
    }
    emit aboutToRemoveRow(row);
    if (m_whole) {
        m_rows.erase(m_rows.begin() + row);
    } else {
        // The database lost the row at this position too: the held rows
        // after it move up by one, as the statement's rows do.
        const qint64 db = dbPosition(row);
        if (db >= m_base && db < m_base + qint64(m_rows.size()))
            m_rows.erase(m_rows.begin() + (db - m_base));
        else if (db < m_base)
            --m_base;
        --m_total;
    }
    m_appliedKeys.clear();
    emit rowRemoved();
    setCurrent(std::min(row, fetchedCount() - 1));
    return true;
}

bool Dataset::writeInsert(Row &row, QVariant *newKey)
{
    QStringList cols, marks;
    QVariantList vals;
    const QSqlRecord table = SqlDialect::tableRecord(database(), m_table);
    for (const QString &c : writableColumns()) {
        const QVariant v = row.values[fieldIndex(c)];
        if (v.isNull() || !v.isValid())
            continue;
        cols << c;
        marks << QStringLiteral("?");
        vals << SqlDialect::toStorage(SqlDialect::toColumn(database(), v, table.field(c).metaType()));
    }
    QString sql = cols.isEmpty()
                      ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, cols.join(u','), marks.join(u','));
    const bool pg = SqlDialect::isPostgres(database());
    if (pg)
        sql += QStringLiteral(" RETURNING ") + m_key;
    // The row and its line in the operations log are one unit.
    const bool logged = AuditLog::audited(m_table);
    std::optional<Transaction> unit;
    if (logged && !beginUnit(unit, Transaction::Mode::Deferred))
        return false;
    QSqlQuery q(database());
    q.prepare(sql);
    for (const QVariant &v : vals)
        q.addBindValue(v);
    if (!q.exec()) {
        setError(DatabaseError::userText(writeFailed(q)));
        return false;
    }
    *newKey = pg ? (q.next() ? q.value(0) : QVariant()) : q.lastInsertId();
    q.finish();
    if (logged && !logChange(AuditLog::Insert, *newKey, AuditLog::rowSummary(cols, vals)))
        return false;
    return !unit || commitUnit(*unit);
}

bool Dataset::beginUnit(std::optional<Transaction> &unit, Transaction::Mode mode)
{
    unit.emplace(database(), mode);
    if (unit->isActive())
        return true;
    setError(unit->lastError());
    return false;
}

bool Dataset::commitUnit(Transaction &unit)
{
    if (unit.commit())
        return true;
    setError(unit.lastError());
    return false;
}

bool Dataset::logChange(const QString &action, const QVariant &key, const QString &detail)
{
    QString why;
    if (AuditLog::write(database(), {action, m_table, key.toString(), detail, {}}, &why))
        return true;
    setError(why);
    return false;
}

bool Dataset::writeUpdate(const Row &row, const QVector<bool> *changed, bool mustExist, bool asRead)
{
    QStringList columns, sets;
    QVariantList vals;
    const QSqlRecord table = SqlDialect::tableRecord(database(), m_table);
    for (const QString &c : writableColumns()) {
        const int i = fieldIndex(c);
        if (changed && !changed->value(i))
            continue;
        columns << c;
        sets << c + QStringLiteral("=?");
        vals << SqlDialect::toStorage(SqlDialect::toColumn(database(), row.values[i], table.field(c).metaType()));
    }
    if (sets.isEmpty())
        return true;
    const QVariant key = row.values[m_keyColumn];
    // The check, the write and its line in the operations log are one unit,
    // so nothing is stored between them.
    Transaction unit(database(), asRead ? Transaction::Mode::Immediate : Transaction::Mode::Deferred);
    if (!unit.isActive()) {
        setError(unit.lastError());
        return false;
    }
    const bool checked = asRead && !m_original.isEmpty();
    const bool logged = AuditLog::audited(m_table);
    QVariantList before;
    bool found = true;
    if ((checked || logged) && !readStored(key, columns, &before, &found))
        return false;
    if (!found && (checked || mustExist)) {
        m_conflict = Conflict::Deleted;
        setError(QStringLiteral("该记录已被其他工作站删除"));
        return false;
    }
    if (checked && !sameAsRead(columns, before))
        return false;
    QSqlQuery q(database());
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(m_table, sets.join(u','), m_key));
    for (const QVariant &v : vals)
        q.addBindValue(v);
    q.addBindValue(key);
    if (!q.exec()) {
        setError(DatabaseError::userText(writeFailed(q)));
        return false;
    }
    if (mustExist && q.numRowsAffected() == 0) {
        m_conflict = Conflict::Deleted;
        setError(QStringLiteral("该记录已被其他工作站删除"));
        return false;
    }
    if (logged && found) {
        const QString detail = AuditLog::changes(columns, before, vals);
        if (!detail.isEmpty() && !logChange(AuditLog::Update, key, detail))
            return false;
    }
    return commitUnit(unit);
}

namespace {

// Whether two values of one column are the same stored value: a value as
// written (a date, a number typed as text) against the same value read back.
bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    const QVariant x = SqlDialect::toStorage(a), y = SqlDialect::toStorage(b);
    auto blank = [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); };
    if (blank(x) || blank(y))
        return blank(x) && blank(y);
    auto isNumber = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Double: case QMetaType::Float:
            return true;
        default:
            return false;
        }
    };
    if (isNumber(x) || isNumber(y)) {
        bool okX = false, okY = false;
        const double dx = x.toDouble(&okX), dy = y.toDouble(&okY);
        if (okX && okY)
            return std::abs(dx - dy) <= 1e-9 * std::max({1.0, std::abs(dx), std::abs(dy)});
    }
    return x.toString() == y.toString();
}

} // namespace

bool Dataset::readStored(const QVariant &key, const QStringList &columns, QVariantList *values, bool *found)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(columns.join(u','), m_table, m_key);
    // On the server the row stays locked until the unit's write.
    if (SqlDialect::isPostgres(database()))
        sql += QStringLiteral(" FOR UPDATE");
    QSqlQuery q(database());
    q.prepare(sql);
    q.addBindValue(key);
    if (!q.exec()) {
        setError(DatabaseError::userText(writeFailed(q)));
        return false;
    }
    *found = q.next();
    for (int i = 0; *found && i < columns.size(); ++i)
        *values << q.value(i);
    return true;
}

bool Dataset::sameAsRead(const QStringList &columns, const QVariantList &stored)
{
    for (int i = 0; i < columns.size(); ++i)
        if (!sameStoredValue(stored.value(i), m_original.value(fieldIndex(columns[i])))) {
            m_conflict = Conflict::Changed;
            setError(QStringLiteral("该记录已被其他工作站修改"));
            return false;
        }
    return true;
}

bool Dataset::writeDelete(const QVariant &key)
{
    const bool logged = AuditLog::audited(m_table);
    std::optional<Transaction> unit;
    if (logged && !beginUnit(unit, Transaction::Mode::Deferred))
        return false;
    QString detail;
    if (logged) {
        QSqlQuery row(database());
        row.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(m_table, m_key));
        row.addBindValue(key);
        if (!row.exec()) {
            setError(DatabaseError::userText(writeFailed(row)));
            return false;
        }
        if (row.next())
            detail = AuditLog::rowSummary(row.record());
    }
    QSqlQuery q(database());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m_table, m_key));
    q.addBindValue(key);
    if (!q.exec()) {
        setError(DatabaseError::userText(writeFailed(q)));
        return false;
    }
    if (logged && q.numRowsAffected() > 0 && !logChange(AuditLog::Delete, key, detail))
        return false;
    return !unit || commitUnit(*unit);
}

// Reads a freshly inserted row back, so defaults filled by the database show.
void Dataset::rereadRow(Row &row)
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(m_table, m_key));
    q.addBindValue(row.values[m_keyColumn]);
    if (!q.exec() || !q.next())
        return;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const int c = fieldIndex(rec.fieldName(i));
        if (c >= 0 && c < m_storedFieldCount)
            row.values[c] = q.value(i);
    }
}

// ---------------------------------------------------------------- cached updates

bool Dataset::hasPendingUpdates() const
{
    if (!m_deletedKeys.isEmpty())
        return true;
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.status != Unchanged; });
}

bool Dataset::applyUpdates()
{
    if (isEditing() && !post())
        return false;
    if (m_table.isEmpty() || m_keyColumn < 0) {
        setError(QStringLiteral("这个数据集不能修改"));
        return false;
    }
    m_appliedKeys.clear();
    for (const QVariant &key : std::as_const(m_deletedKeys))
        if (!writeDelete(key))
            return false;
    for (int i = 0; i < fetchedCount(); ++i) {
        Row &r = m_rows[i];
        if (r.status == Modified && !writeUpdate(r, nullptr, false, false))
            return false;
        if (r.status == Inserted) {
            QVariant key;
            if (!writeInsert(r, &key))
                return false;
            m_appliedKeys.insert(i, key);
        }
    }
    return true;
}

void Dataset::commitUpdates()
{
    for (auto it = m_appliedKeys.begin(); it != m_appliedKeys.end(); ++it) {
        Row &r = m_rows[it.key()];
        r.values[m_keyColumn] = it.value();
        rereadRow(r);
    }
    m_appliedKeys.clear();
    for (Row &r : m_rows)
        r.status = Unchanged;
    m_deletedKeys.clear();
    emit aboutToReset();
    emit reset();
}

void Dataset::cancelUpdates()
{
    if (isEditing())
        cancel();
    m_deletedKeys.clear();
    m_appliedKeys.clear();
    if (isOpen())
        execOpen();
}

// ---------------------------------------------------------------- sort

// Lists read from the database are ordered by the database, so a long list
// stays lazily fetched. Rows with cached changes, and orders on calculated
// fields, are ordered in memory: re-running the statement would lose the
// changes, and the database cannot order by a value it does not hold.
bool Dataset::setSort(const QString &sortText)
{
    const QString text = sortText.trimmed();
    QStringList terms;
    QVector<SortKey> keys;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        int c = fieldIndex(words.value(0));
        const QString dir = words.value(1).toUpper();
        if (c < 0 || words.size() > 2 || (!dir.isEmpty() && dir != u"DESC" && dir != u"ASC")) {
            setError(QStringLiteral("不能按“%1”排序").arg(part.trimmed()));
            return false;
        }
        // A name or code is ordered by its order key where the rows hold it,
        // through the key's index; a record date by its own index (ISO text
        // orders alike under the collation); other columns under "zh".
        int fallback = -1;
        QString order = Collation::orderSuffix(database(), m_textFields.value(c, false));
        if (const int key = fieldIndex(NameOrder::keyColumn(m_fields[c])); key >= 0) {
            fallback = std::exchange(c, key);
            order = NameOrder::keyOrderSuffix(database());
        } else if (NameOrder::isDateColumn(m_fields[c])) {
            order.clear();
        }
        terms << (m_fields[c] + order
                  + (dir.isEmpty() ? QString() : u' ' + dir) + SqlDialect::nullOrder(database(), dir == u"DESC"));
        keys << SortKey{c, dir == u"DESC", fallback};
    }
    const bool inMemory = !keys.isEmpty()
                          && (m_cached || std::any_of(keys.begin(), keys.end(), [this](const SortKey &k) {
                                 return isCalculated(k.column);
                             }));
    m_sortKeys = keys;
    m_sortInMemory = inMemory;
    m_sortText = terms.isEmpty() ? QString() : sortText;
    m_sort = (terms.isEmpty() || inMemory) ? QString() : QStringLiteral("  ") + terms.join(QStringLiteral(" , "));
    if (!isOpen())
        return true;
    // A cached dataset is never read again for its order, not even to drop
    // one: that would lose its changes.
    if (inMemory || m_cached) {
        if (isEditing() && !post())
            return false;
        if (!holdWhole())
            return false;
        const int current = orderRows();
        emit aboutToReset();
        emit reset();
        setCurrent(current);
        return true;
    }
    Collation::ensureRegistered(database());
    // A short list keeps its current row; a long one shows the top of the
    // new order (finding the old row there would mean a second sort).
    const QVariant key = (m_keyColumn >= 0 && m_current >= 0) ? value(m_current, m_keyColumn) : QVariant();
    // Another order does not change how many rows there are.
    m_knownCount = (!m_whole && !isEditing()) ? m_total : -1;
    const bool opened = execOpen();
    m_knownCount = -1;
    if (!opened)
        return false;
    if (m_whole && key.isValid() && !key.isNull())
        locate(m_key, key);
    return true;
}

namespace {
int valueClass(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return 1;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 2;
    }
}

// The order the database gives with the "zh" collation: empty values first,
// then numbers by value, then text in Chinese order.
int compareValues(const QVariant &a, const QVariant &b)
{
    const int ca = valueClass(a), cb = valueClass(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    if (ca == 0)
        return 0;
    if (ca == 1) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (ca == 3)
        return a.toByteArray().compare(b.toByteArray());
    return Collation::compare(a.toString(), b.toString());
}
} // namespace

QVariant Dataset::sortValue(int row, const SortKey &k) const
{
    const QVariant v = value(row, k.column);
    return (k.fallback >= 0 && v.isNull()) ? value(row, k.fallback) : v;
}

// Puts the held rows in the order of the sort keys (stable, so equal rows keep
// their order) and returns where the current row went.
int Dataset::orderRows()
{
    const int n = fetchedCount();
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    if (!m_sortKeys.isEmpty())
        std::stable_sort(order.begin(), order.end(), [this](int l, int r) {
            for (const SortKey &k : std::as_const(m_sortKeys)) {
                const int c = compareValues(sortValue(l, k), sortValue(r, k));
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    std::deque<Row> rows;
    QVector<int> newIndex(n);
    for (int i = 0; i < n; ++i) {
        newIndex[order[i]] = i;
        rows.push_back(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(rows);
    QHash<int, QVariant> applied;
    for (auto it = m_appliedKeys.begin(); it != m_appliedKeys.end(); ++it)
        applied.insert(newIndex[it.key()], it.value());
    m_appliedKeys = applied;
    return (m_current >= 0 && m_current < n) ? newIndex[m_current] : (n > 0 ? 0 : -1);
}
