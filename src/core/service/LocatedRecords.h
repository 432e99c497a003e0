#pragma once
#include <QString>

class Dataset;
class QObject;

// A service record opened from a search belongs to whichever customer it was
// recorded for, which need not be the customer the browser shows: its
// editor works on that customer's records in a query of its own.
class LocatedRecords
{
public:
    // table and key: the records' table and id column; name: the query's.
    LocatedRecords(const QString &table, const QString &key, const QString &name);

    // Opens the records of the customer of record id (the record alone when
    // it has no customer code) and makes it current; false when it is gone.
    bool open(const QString &id, QObject *owner);
    Dataset *dataset() const { return m_ds; }
    bool holds(const Dataset *q) const { return m_ds && q == m_ds; }

    // The customer a record of q is saved under: a located record stays with
    // its own customer under that customer's current name (the stored
    // nameField when the customer is gone); any other goes under the
    // browser's current customer.
    void ownerOf(const Dataset *q, const QString &nameField, QString *code, QString *company) const;
    // After a save in the located query the shared query shows it too.
    void refreshShared(const Dataset *q, Dataset *shared) const;

private:
    QString m_table, m_key, m_name;
    Dataset *m_ds = nullptr;
};
