/*
 * Deletes the dataset's current row once a row exists, the ownership rule allows the current
 * operator against the owner field, and any confirm callback agrees.
 */
#include "ui/widgets/RecordDelete.h"
#include "core/db/Dataset.h"
#include "ui/widgets/Messages.h"

bool DeleteCurrentRecord(const RecordDelete &flow, QWidget *owner)
{
    Dataset *q = flow.records;
    if (!q->hasCurrentRow())
        return false;
    if (!mayDeleteRecord(flow.rule, CurrentOperator(), q->fieldText(flow.ownerField))) {
        if (flow.refuse)
            flow.refuse(owner);
        return false;
    }
    if (flow.confirm && !flow.confirm(owner))
        return false;
    if (q->deleteCurrent())
        return true;
    Messages::error(q->lastError(), owner);
    return false;
}
