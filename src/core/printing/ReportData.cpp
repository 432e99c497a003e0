/*
 * Holds report rows in memory and lets one data set follow another. TableData copies every row of
 * a query into vectors and keeps a lower-cased index of field names, so field lookups ignore case.
 * DetailData wraps a TableData that it rebuilds lazily: each rowCount, setRow or value call first
 * checks whether the master's key field has changed since the last load. Data maps lower-cased set
 * names to shared sets.
 */
#include "core/printing/ReportData.h"
#include "core/db/DatabaseError.h"
#include "core/db/Dataset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Report {

TableData::TableData(const QStringList &fields, const QVector<QVector<QVariant>> &rows) : m_fields(fields), m_rows(rows)
{
    // Names that differ only in case map to the later column, because insert overwrites the
    // earlier entry.
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields[i].toLower(), i);
}

namespace {
// Field names are taken from the record before the first next. Each value is then copied out, so
// the table no longer depends on the query.
std::shared_ptr<TableData> readAll(QSqlQuery &q)
{
    QStringList fields;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    QVector<QVector<QVariant>> rows;
    while (q.next()) {
        QVector<QVariant> r(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            r[i] = q.value(i);
        rows.append(std::move(r));
    }
    return std::make_shared<TableData>(fields, rows);
}
} // namespace

std::shared_ptr<TableData> TableData::fromSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                              QString *error)
{
    QSqlQuery q(db);
    // Forward-only fits here because the rows are read once, in order.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = DatabaseError::userText(q.lastError());
        return nullptr;
    }
    return readAll(q);
}

std::shared_ptr<TableData> TableData::fromDataset(const Dataset &dataset, QString *error)
{
    QSqlQuery q(dataset.database());
    if (!dataset.scanAll(q)) {
        if (error)
            *error = DatabaseError::userText(q.lastError());
        return nullptr;
    }
    return readAll(q);
}

QVariant TableData::value(const QString &field)
{
    const auto it = m_index.constFind(field.toLower());
    // A row outside 0 to rowCount-1, which includes every row of an empty table, gives an invalid
    // value instead of indexing out of range.
    if (it == m_index.constEnd() || m_row < 0 || m_row >= m_rows.size())
        return {};
    return m_rows[m_row][*it];
}

DetailData::DetailData(QSqlDatabase db, QString sql, std::shared_ptr<DataSet> master, QString masterField)
    : m_db(std::move(db)), m_sql(std::move(sql)), m_master(std::move(master)), m_masterField(std::move(masterField))
{
}

void DetailData::preferRow(const QString &keyField, const QVariant &masterValue, const QVariant &key)
{
    m_keyField = keyField;
    m_preferMaster = masterValue;
    m_preferKey = key;
    // Clearing m_loaded makes the next access reload and apply the preference, even when the
    // master has not moved.
    m_loaded = false;
}

void DetailData::follow()
{
    const QVariant masterValue = m_master ? m_master->value(m_masterField) : QVariant();
    // While the master stays on the same key, the query is skipped, so many value calls for one
    // customer read the database once.
    if (m_loaded && masterValue == m_loadedFor)
        return;
    m_loaded = true;
    m_loadedFor = masterValue;
    // A null key, such as from no master or an empty field, gives an empty table without a query.
    // A failed query also leaves the set empty.
    const auto rows = masterValue.isNull() ? nullptr : TableData::fromSql(m_db, m_sql, {masterValue});
    m_rows = rows ? *rows : TableData();
    m_rows.setRow(0);
    // The preferred row is searched for only when the master's key equals the preferred master
    // value as text, ignoring case ('c01' matches 'C01'). The first match stays current; with no
    // match, the set goes back to row 0.
    if (!m_keyField.isEmpty() && m_preferKey.isValid()
        && masterValue.toString().compare(m_preferMaster.toString(), Qt::CaseInsensitive) == 0) {
        for (int r = 0; r < m_rows.rowCount(); ++r) {
            m_rows.setRow(r);
            if (m_rows.value(m_keyField) == m_preferKey)
                return;
        }
        m_rows.setRow(0);
    }
}

int DetailData::rowCount()
{
    follow();
    return m_rows.rowCount();
}

void DetailData::setRow(int row)
{
    follow();
    m_rows.setRow(row);
}

QVariant DetailData::value(const QString &field)
{
    follow();
    return m_rows.value(field);
}

} // namespace Report
