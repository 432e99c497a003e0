#pragma once
#include <QDate>
#include <QStringList>
#include <QTextStream>

class TFrm_Data;

namespace CliReminders {
// reminders [--date yyyy-mm-dd]: one line for each return visit due on the
// day and for each customer whose birthday or anniversary falls on it
// (default today), for a shop's daily list from a scheduled job.
int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err);
// The lines of the day, visits first, each field separated by a tab.
bool dueLines(TFrm_Data &data, const QDate &day, QStringList *lines, QString *error);
}
