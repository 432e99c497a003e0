#include "TestSupport.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "core/db/SqlDialect.h"
#include "core/db/U_Data.h"

#include <QRegularExpression>

QString asContainsConditions(const QString &conditions)
{
    static const QRegularExpression like(QStringLiteral("\\((\\w+) like (:\\w+) escape"));
    return QString(conditions).replace(like, QStringLiteral("(lower(cast(\\1 as text)) like lower(\\2) escape"));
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
