#pragma once
#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include "core/base/Money.h"
#include "core/spreadsheet/SpreadsheetFile.h"

class Dataset;

// The sales query of a period as a report: every sold line of the days from
// and to (both included) under the shown columns of the sales query's grid,
// in bill order, then a last row with the footer sums, "合计" in its first
// column. Rows are read one after the other, never all held.
class SalesReport
{
public:
    // ds: the dataset the query runs on (a scratch dataset of the data module).
    explicit SalesReport(Dataset *ds) : m_ds(ds) {}

    bool run(const QDate &from, const QDate &to, QString *error);
    // Rows as spreadsheet cells, then the sums row. Valid after run().
    SpreadsheetFile::Source &source() { return m_source; }
    int lineCount() const { return m_lines; }

private:
    bool nextRow(QVariantList &cells);
    Dataset *m_ds;
    QSqlQuery m_query;
    QVector<int> m_queryColumns;   // position of each shown column in the query
    QVector<bool> m_summed;
    QVector<bool> m_money;
    QVector<Money> m_moneySums;
    QVector<double> m_sums;
    SpreadsheetFile::Source m_source;
    bool m_done = false;
    int m_lines = 0;
};
