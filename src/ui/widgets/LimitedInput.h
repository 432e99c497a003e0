#pragma once
#include <QString>

class QLineEdit;

// Gives a text input the size of the column it searches or fills: a text
// longer than that, typed or pasted, is refused with a message naming the
// field and its size, and the input keeps what it held.
void limitToColumn(QLineEdit *edit, const QString &table, const QString &column, const QString &caption);
