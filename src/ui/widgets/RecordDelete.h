#pragma once
#include "core/base/Session.h"

#include <functional>

class Dataset;
class QWidget;

// "Delete the current record" as every record command does it: nothing when
// there is no current record; the ownership rule, with its refusal; the
// confirmation; then the row goes, and a failure is reported.
struct RecordDelete {
    Dataset *records = nullptr;
    OwnershipRule rule = OwnershipRule::Anyone;
    QString ownerField = QStringLiteral("F_User");
    std::function<void(QWidget *owner)> refuse;    // shown when the rule forbids it
    std::function<bool(QWidget *owner)> confirm;   // true: delete
};

// Returns whether the record was deleted.
bool DeleteCurrentRecord(const RecordDelete &flow, QWidget *owner);
