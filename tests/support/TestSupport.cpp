#include "TestSupport.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "core/db/SqlDialect.h"
#include "core/db/U_Data.h"

QString withEngineLike(const QString &conditions)
{
    const QString op = SqlDialect::likeOperator(Frm_Data()->ADOConnection1());
    return QString(conditions).replace(QStringLiteral(" like "), u' ' + op + u' ');
}

void setTickedDate(CheckedDateEdit *edit, const QString &isoDate)
{
    edit->setChecked(true);
    edit->setDate(QDate::fromString(isoDate, Qt::ISODate));
}

int ScriptedMessages::respond(const Messages::Shown &message)
{
    shown << message;
    if (!answers.isEmpty())
        return answers.takeFirst();
    return (message.buttons & Messages::Ok) ? Messages::Ok : Messages::Yes;
}

QStringList ScriptedMessages::texts() const
{
    QStringList t;
    for (const auto &m : shown)
        t << m.text;
    return t;
}

QString ScriptedFiles::saveFileName(QWidget *, const QString &, const QString &, const QString &filter, QString *selected)
{
    filtersSeen << filter;
    if (selected && !selectedFilter.isEmpty())
        *selected = selectedFilter;
    return names.isEmpty() ? QString() : names.takeFirst();
}

QString ScriptedFiles::openFileName(QWidget *, const QString &, const QString &, const QString &filter)
{
    filtersSeen << filter;
    return names.isEmpty() ? QString() : names.takeFirst();
}

QString ScriptedFiles::existingDirectory(QWidget *, const QString &, const QString &)
{
    return names.isEmpty() ? QString() : names.takeFirst();
}
