#pragma once
#include <QString>

// Whether a database error text is a unique-key conflict (a number taken by
// another workstation between reading the largest number and inserting).
bool IsUniqueKeyConflict(const QString &errorText);
