#pragma once
#include <QString>
#include <QStringList>

// What a command-line tool (pdftotext, zbarimg…) wrote to standard output;
// a failure reads as "<program failed: its error output>", which no check
// mistakes for a result.
QString toolOutput(const QString &program, const QStringList &args);
