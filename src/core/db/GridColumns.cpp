/*
 * Reads and writes the grid column layouts kept in T_FieldShow. ShownColumns opens the shown rows
 * of a key on a shared query, builds a GridColumn for each row, checks each field against the
 * dataset and sets the field's display label. SaveColumnLayout writes each column's position and
 * width back inside a single transaction.
 */
#include "core/db/GridColumns.h"
#include "core/db/Dataset.h"
#include "core/db/Transaction.h"
#include "core/db/U_Data.h"

bool ShownColumns(Dataset *dataset, const QString &key, QList<GridColumn> *columns, QString *error)
{
    Dataset *meta = Frm_Data()->Qry_FieldShow;
    if (!Frm_Data()->OpenSql(meta, QStringLiteral("select * from T_FieldShow where show=1 and lower(TableName)=lower(:key) order by ShowID"),
                             {{QStringLiteral("key"), key}})) {
        if (error)
            *error = Frm_Data()->lastError();
        return false;
    }
    bool ok = true;
    // The loop runs only on a non-empty result. It stops once columns holds kMaxGridColumns
    // entries, and that count includes any entries passed in.
    for (bool more = !meta->isEmpty(); more && columns->size() < kMaxGridColumns; more = meta->next()) {
        GridColumn c;
        c.field = meta->fieldText(QStringLiteral("Field")).trimmed();
        c.caption = meta->fieldText(QStringLiteral("Name"));
        c.width = meta->fieldValue(QStringLiteral("Width")).toInt();
        c.sum = meta->fieldValue(QStringLiteral("SumField")).toInt() == 1;
        c.button = meta->fieldValue(QStringLiteral("ShowButton")).toInt() == 1;
        if (!dataset->hasField(c.field)) {
            if (error)
                *error = QStringLiteral("字段“%1”不存在（列设置 %2）").arg(c.field, key);
            ok = false;
            // Columns appended before the missing field stay in the list; the missing field and
            // all rows after it are left out.
            break;
        }
        // The dataset's own spelling of the field name replaces the stored one, so later lookups
        // and the label use it.
        c.field = dataset->fieldName(dataset->fieldIndex(c.field));
        dataset->setDisplayLabel(c.field, c.caption);
        *columns << c;
    }
    meta->close();
    return ok;
}

bool SaveColumnLayout(const QString &key, const QList<GridColumn> &columns, QString *error)
{
    Transaction transaction(Frm_Data()->ADOConnection1());
    // ShowID becomes the list position, counting from 0; the key and the field match without
    // regard to case.
    for (int i = 0; i < columns.size(); ++i) {
        if (!Frm_Data()->ExecSql(QStringLiteral("update T_FieldShow set showid=?,width=? where lower(tablename)=lower(?) and lower(field)=lower(?)"),
                                 {i, columns[i].width, key, columns[i].field})) {
            if (error)
                *error = Frm_Data()->lastError();
            return false;
        }
    }
    if (!transaction.commit()) {
        if (error)
            *error = transaction.lastError();
        return false;
    }
    return true;
}
