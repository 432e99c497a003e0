#pragma once
#include <QString>

// What a database error means for the clerk, in Chinese: a lock held by
// another workstation, a duplicate number, a full disk, a damaged file...
// The engine's own text follows as the detail, for whoever looks into it.
namespace DatabaseError {

// The message shown for an engine's error text; an empty text stays empty.
QString userText(const QString &engineText);

} // namespace DatabaseError
