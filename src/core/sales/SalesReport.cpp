/*
 * Turns a period's sales query into spreadsheet rows, pulled one at a time. run opens the dataset
 * to learn the shown columns and the row count. It then scans the rows through a forward-only
 * query. nextRow, reached through source().next, copies each row's shown columns and adds up the
 * summed ones. After the last row it gives the sums row once. SaleMoney is summed in Money; other
 * summed columns are summed as double.
 */
#include "core/sales/SalesReport.h"
#include "core/db/DatabaseError.h"
#include "core/db/Dataset.h"
#include "core/db/GridColumns.h"
#include "core/maintenance/GridExport.h"
#include "core/sales/SalesQuery.h"

#include <QSqlError>
#include <QSqlRecord>

bool SalesReport::run(const QDate &from, const QDate &to, QString *error)
{
    SalesQuery::Input in;
    in.from = from;
    in.to = to;
    QVariantMap params;
    // The order is appended here because SalesQuery's statement has none.
    const QString sql = SalesQuery::statement(in, &params) + QStringLiteral(" order by BillDate, BillCode, BillDetailID");
    if (!m_ds->open(sql, params)) {
        *error = m_ds->lastError();
        return false;
    }
    QList<GridColumn> columns;
    if (!ShownColumns(m_ds, QStringLiteral("R_SaleDetail"), &columns, error))
        return false;
    m_query = QSqlQuery(m_ds->database());
    m_query.setForwardOnly(true);
    if (!m_ds->scanAll(m_query)) {
        *error = DatabaseError::userText(m_query.lastError());
        return false;
    }
    const QSqlRecord rec = m_query.record();
    m_source = SpreadsheetFile::Source();
    for (const GridColumn &c : std::as_const(columns)) {
        m_source.headers << (c.caption.isEmpty() ? c.field : c.caption);
        // A shown column missing from the query gets -1 and yields empty cells.
        m_queryColumns << rec.indexOf(c.field);
        m_summed << c.sum;
        // Only SaleMoney, in any case, is summed as Money.
        m_money << (c.field.compare(QStringLiteral("SaleMoney"), Qt::CaseInsensitive) == 0);
    }
    m_moneySums = QVector<Money>(columns.size());
    m_sums = QVector<double>(columns.size(), 0.0);
    // One more than the sold lines, for the sums row.
    m_source.rowCount = m_ds->recordCount() + 1;
    m_source.next = [this](QVariantList &cells) { return nextRow(cells); };
    m_done = false;
    m_lines = 0;
    return true;
}

bool SalesReport::nextRow(QVariantList &cells)
{
    if (m_done)
        return false;
    const int n = int(m_queryColumns.size());
    if (m_query.next()) {
        ++m_lines;
        for (int i = 0; i < n; ++i) {
            const QVariant v = m_queryColumns[i] >= 0 ? m_query.value(m_queryColumns[i]) : QVariant();
            cells << GridExport::cellValue(v);
            if (!m_summed[i])
                continue;
            if (m_money[i])
                m_moneySums[i] = m_moneySums[i] + Money::fromVariant(v);
            else
                m_sums[i] += v.toDouble();
        }
        return true;
    }
    // Set before the sums row is returned, so the next call ends the rows.
    m_done = true;
    for (int i = 0; i < n; ++i) {
        if (m_summed[i])
            cells << (m_money[i] ? QVariant(m_moneySums[i].toDouble()) : QVariant(m_sums[i]));
        else
            cells << (i == 0 ? QVariant(QStringLiteral("合计")) : QVariant(QString()));
    }
    return true;
}
