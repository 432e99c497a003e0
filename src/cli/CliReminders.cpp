/*
 * Lists the reminders due on a day. dueLines runs two queries in turn on the shared Qry_Temp
 * dataset: first the due return visits, then the customers whose birthday or anniversary falls on
 * the day. Each row becomes one tab-separated line through line and oneLine. run reads the
 * optional --date, collects every line, and prints them only after both queries have succeeded.
 */
#include "cli/CliReminders.h"
#include "core/db/Dataset.h"
#include "core/service/Reminders.h"
#include "core/db/U_Data.h"

namespace CliReminders {

namespace {

// A field as one line: memo texts may hold line breaks and tabs.
QString oneLine(const QString &text)
{
    QString s = text;
    // \r\n is replaced first so that it becomes one blank rather than two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : s)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    return s.trimmed();
}

QString line(const QStringList &fields)
{
    QStringList cleaned;
    for (const QString &f : fields)
        cleaned << oneLine(f);
    return cleaned.join(u'\t');
}

// What a customer is due for: birthday, anniversary or both.
QString customerKind(const Dataset &ds, const QString &monthDay)
{
    QStringList kinds;
    // sr and jn are compared with the day in Reminders::monthDay's form; a customer who matches
    // both gets 生日、纪念日.
    if (ds.fieldText(QStringLiteral("sr")) == monthDay)
        kinds << QStringLiteral("生日");
    if (ds.fieldText(QStringLiteral("jn")) == monthDay)
        kinds << QStringLiteral("纪念日");
    return kinds.join(QStringLiteral("、"));
}

} // namespace

bool dueLines(TFrm_Data &data, const QDate &day, QStringList *lines, QString *error)
{
    // Both queries reuse Qry_Temp, so each result is read in full before the next query is opened.
    Dataset *ds = data.Qry_Temp;
    if (!Reminders::openDueVisits(ds, day)) {
        *error = ds->lastError();
        return false;
    }
    // first() returns false on an empty result, so no lines are added.
    for (bool more = ds->first(); more; more = ds->next())
        *lines << line({QStringLiteral("回访"), ds->fieldText(QStringLiteral("CustCode")), ds->fieldText(QStringLiteral("Company")),
                        ds->fieldText(QStringLiteral("tel")), ds->fieldText(QStringLiteral("tx"))});

    if (!Reminders::openDueCustomers(ds, day)) {
        *error = ds->lastError();
        return false;
    }
    const QString monthDay = Reminders::monthDay(day);
    for (bool more = ds->first(); more; more = ds->next()) {
        // The mobile number, else the fixed line.
        QString phone = ds->fieldText(QStringLiteral("tm")).trimmed();
        if (phone.isEmpty())
            phone = ds->fieldText(QStringLiteral("people1"));
        *lines << line({customerKind(*ds, monthDay), ds->fieldText(QStringLiteral("CustCode")),
                        ds->fieldText(QStringLiteral("Company")), phone});
    }
    ds->close();
    return true;
}

int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err)
{
    QDate day = QDate::currentDate();
    if (!args.isEmpty()) {
        if (args.size() != 2 || args[0] != u"--date") {
            err << "用法: aftersales-cli reminders [--date yyyy-mm-dd]" << Qt::endl;
            return 2;
        }
        day = QDate::fromString(args[1], QStringLiteral("yyyy-MM-dd"));
        // Besides being a valid date, the text must be exactly ten characters long, so only the
        // zero-padded form passes.
        if (!day.isValid() || args[1].size() != 10) {
            err << "日期无效: " << args[1] << "（格式 yyyy-mm-dd）" << Qt::endl;
            return 2;
        }
    }
    QStringList lines;
    QString error;
    // The lines are collected before any output, so a failed query prints nothing on out.
    if (!dueLines(data, day, &lines, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    for (const QString &l : lines)
        out << l << '\n';
    out.flush();
    return 0;
}

} // namespace CliReminders
