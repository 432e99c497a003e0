#pragma once
#include <QStringList>
#include <QTextStream>

class TFrm_Data;

namespace CliPrint {
// capital AMOUNT [--bill]: the amount in capital figures, every place
// written; with --bill as a sales bill writes it.
int capital(const QStringList &args, QTextStream &out, QTextStream &err);
// print REPORT --out FILE.pdf [--customer CODE | --bill CODE]: a report
// rendered to a PDF file with the templates in force; the customer reports
// print every customer, or the one numbered CODE; the sales bill needs the
// bill's number. Needs a GUI application object (fonts), not a screen.
int print(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err);
} // namespace CliPrint
