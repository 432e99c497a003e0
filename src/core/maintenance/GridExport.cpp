#include "core/maintenance/GridExport.h"
#include "core/db/DatabaseError.h"
#include "core/db/Dataset.h"
#include "core/spreadsheet/SpreadsheetFile.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace GridExport {

QString fileNameFor(const QString &chosen, bool workbook)
{
    QString name = chosen.trimmed();
    const QString ext = workbook ? QStringLiteral(".xlsx") : QStringLiteral(".xls");
    if (!name.contains(ext))
        name += ext;
    return name;
}

namespace {
// "yyyy-MM-dd" at the start of s (checked by shape, cheaply: every text cell
// of an export passes here).
bool startsWithIsoDate(const QString &s)
{
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!s[i].isDigit())
            return false;
    return true;
}
} // namespace

QVariant cellValue(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString)
        return stored;
    const QString s = stored.toString();
    if (!startsWithIsoDate(s))
        return stored;
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : stored;
    }
    if ((s.size() == 16 || s.size() == 19) && (s[10] == u' ' || s[10] == u'T')) {
        const QDateTime dt = QDateTime::fromString(QString(s).replace(10, 1, u'T'), Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : stored;
    }
    return stored;
}

bool writeRows(Dataset *dataset, const QList<GridColumn> &columns, const QString &path,
               const std::function<bool(int, int)> &progress, QString *error)
{
    SpreadsheetFile::Source source;
    QVector<int> datasetColumns;
    bool anyCalculated = false;
    for (const GridColumn &c : columns) {
        source.headers << (c.caption.isEmpty() ? dataset->displayLabel(c.field) : c.caption);
        datasetColumns << dataset->fieldIndex(c.field);
        anyCalculated = anyCalculated || dataset->isCalculated(dataset->fieldIndex(c.field));
    }
    const int total = dataset->recordCount();
    source.rowCount = total;

    // Rows with calculated columns, unsaved changes or an order kept in memory
    // come from the dataset; all others are read straight from the
    // database, so a large list is never held in memory.
    QSqlQuery query(dataset->database());
    QVector<int> queryColumns;
    int row = 0;
    if (anyCalculated || dataset->hasPendingUpdates() || dataset->isEditing() || dataset->ordersInMemory()) {
        dataset->fetchAll();
        source.next = [&](QVariantList &cells) {
            if (row >= dataset->fetchedCount())
                return false;
            cells.clear();
            for (int c : datasetColumns)
                cells << cellValue(dataset->value(row, c));
            ++row;
            return true;
        };
    } else {
        if (!dataset->scanAll(query)) {
            if (error)
                *error = DatabaseError::userText(query.lastError());
            return false;
        }
        const QSqlRecord rec = query.record();
        for (const GridColumn &c : columns)
            queryColumns << rec.indexOf(c.field);
        source.next = [&](QVariantList &cells) {
            if (!query.next())
                return false;
            cells.clear();
            for (int c : queryColumns)
                cells << (c >= 0 ? cellValue(query.value(c)) : QVariant());
            return true;
        };
    }
    return SpreadsheetFile::write(path, SpreadsheetFile::formatForPath(path), source,
                                  [&](int done) { return !progress || progress(done, total); }, error);
}

} // namespace GridExport
