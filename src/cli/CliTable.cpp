/*
 * Prints a SpreadsheetFile::Source as text: the headers first, then each row pulled with next()
 * until it returns false, every cell turned into text by textCell.
 */
#include "cli/CliTable.h"
#include "core/db/Dataset.h"
#include "core/db/DatasetModel.h"

#include <QDate>
#include <QDateTime>

namespace CliTable {

namespace {

QString textCell(const QVariant &v)
{
    // Dates and date-times get a fixed format; any other value uses DatasetModel::displayText with
    // tabs and line breaks turned into blanks.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return DatasetModel::displayText(v).replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

} // namespace

void print(SpreadsheetFile::Source &source, QTextStream &out)
{
    out << source.headers.join(u'\t') << '\n';
    QVariantList cells;
    while (source.next(cells)) {
        QStringList texts;
        for (const QVariant &v : std::as_const(cells))
            texts << textCell(v);
        out << texts.join(u'\t') << '\n';
        // cells is emptied before each next() call, so every row starts from an empty list.
        cells.clear();
    }
    out.flush();
}

} // namespace CliTable
