/*
 * Opens a dataset on all the rows of one customer, found through a single row picked by its key,
 * and leaves the cursor on that row. open reads that row's CustCode first. With no code it loads
 * only that row; with a code it loads every row of the customer in key order. The dataset is
 * created on the first open and reused after that. ownerOf and refreshShared act on a given
 * dataset only when holds(q) says it is this one's.
 */
#include "core/service/LocatedRecords.h"
#include "core/db/Dataset.h"
#include "core/service/VisitRules.h"
#include "core/db/U_Data.h"

#include <QSqlQuery>

LocatedRecords::LocatedRecords(const QString &table, const QString &key, const QString &name)
    : m_table(table), m_key(key), m_name(name)
{
}

bool LocatedRecords::open(const QString &id, QObject *owner)
{
    bool numeric = false;
    // An id that reads as a whole number is bound as a number, so "0042" is bound as 42; any other
    // text is bound as typed.
    const qlonglong number = id.trimmed().toLongLong(&numeric);
    const QVariant key = numeric ? QVariant(number) : QVariant(id);
    QSqlQuery q(Frm_Data()->ADOConnection1());
    q.prepare(QStringLiteral("select CustCode from %1 where %2=?").arg(m_table, m_key));
    q.addBindValue(key);
    // A key with no row returns false without touching the dataset.
    if (!q.exec() || !q.next())
        return false;
    const QString code = q.value(0).toString();

    if (!m_ds) {
        m_ds = new Dataset(m_name, owner);
        m_ds->setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
    }
    const bool opened = code.isEmpty()
                            ? m_ds->open(QStringLiteral("select * from %1 where %2=:id").arg(m_table, m_key),
                                         {{QStringLiteral("id"), key}})
                            : m_ds->open(QStringLiteral("select * from %1 where CustCode=:code order by %2").arg(m_table, m_key),
                                         {{QStringLiteral("code"), code}});
    // locate gets the trimmed text id, not the numeric key.
    return opened && m_ds->locate(m_key, id.trimmed());
}

void LocatedRecords::ownerOf(const Dataset *q, const QString &nameField, QString *code, QString *company) const
{
    if (holds(q)) {
        *code = q->fieldText(QStringLiteral("CustCode"));
        // The company name comes from the customer table by code, falling back to the dataset's
        // own name field.
        if (!CustomerNameOfCode(*code, company))
            *company = q->fieldText(nameField);
        return;
    }
    // For any other dataset, the owner is the current row of Qry_Cust.
    Dataset *cust = Frm_Data()->Qry_Cust;
    *code = cust->fieldText(QStringLiteral("CustCode"));
    *company = cust->fieldText(QStringLiteral("Company"));
}

void LocatedRecords::refreshShared(const Dataset *q, Dataset *shared) const
{
    // A closed shared dataset is left closed.
    if (holds(q) && shared->isOpen())
        shared->refresh();
}
