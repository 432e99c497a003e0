#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class Dataset;

// The named data sets a report reads its fields from. Names of sets and of
// fields are compared without regard to case; a set or a field the report
// names but nobody provides gives empty values.
namespace Report {

class DataSet
{
public:
    virtual ~DataSet() = default;
    virtual int rowCount() = 0;
    virtual int row() const = 0;
    // Moves to a row; a set that follows another (a customer's repairs)
    // follows it when that one moves.
    virtual void setRow(int row) = 0;
    // The field of the current row; invalid for an unknown field or no row.
    virtual QVariant value(const QString &field) = 0;
};

// Rows held in memory: read from a statement, or made by hand.
class TableData : public DataSet
{
public:
    TableData() = default;
    TableData(const QStringList &fields, const QVector<QVector<QVariant>> &rows);
    // Every row of a statement with bound values; nothing on an error.
    static std::shared_ptr<TableData> fromSql(const QSqlDatabase &db, const QString &sql,
                                              const QVariantList &values = {}, QString *error = nullptr);
    // Every row of a dataset's statement, in its order.
    static std::shared_ptr<TableData> fromDataset(const Dataset &dataset, QString *error = nullptr);

    int rowCount() override { return int(m_rows.size()); }
    int row() const override { return m_row; }
    void setRow(int row) override { m_row = row; }
    QVariant value(const QString &field) override;
    QStringList fields() const { return m_fields; }

private:
    QStringList m_fields;
    QHash<QString, int> m_index;   // lower-case name -> column
    QVector<QVector<QVariant>> m_rows;
    int m_row = 0;
};

// The rows of a statement with one parameter taken from a field of another
// set's current row, read again whenever that row changes: the repairs of
// the customer being printed. Its own current row is the first, unless
// preferredKey names a row to start on (the repair the user has selected).
class DetailData : public DataSet
{
public:
    DetailData(QSqlDatabase db, QString sql, std::shared_ptr<DataSet> master, QString masterField);
    void preferRow(const QString &keyField, const QVariant &masterValue, const QVariant &key);

    int rowCount() override;
    int row() const override { return m_rows.row(); }
    void setRow(int row) override;
    QVariant value(const QString &field) override;

private:
    void follow();

    QSqlDatabase m_db;
    QString m_sql;
    std::shared_ptr<DataSet> m_master;
    QString m_masterField;
    QString m_keyField;
    QVariant m_preferMaster, m_preferKey;
    QVariant m_loadedFor;
    bool m_loaded = false;
    TableData m_rows;
};

class Data
{
public:
    void add(const QString &name, std::shared_ptr<DataSet> set) { m_sets.insert(name.toLower(), std::move(set)); }
    DataSet *find(const QString &name) const { return m_sets.value(name.toLower()).get(); }
    std::shared_ptr<DataSet> shared(const QString &name) const { return m_sets.value(name.toLower()); }

private:
    QHash<QString, std::shared_ptr<DataSet>> m_sets;
};

} // namespace Report
