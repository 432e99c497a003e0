#include "TestSupport.h"
#include "DatabaseSetup.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

TestHome::TestHome(bool connect)
{
    m_oldHome = qgetenv("AFTERSALES_HOME");
    qputenv("AFTERSALES_HOME", m_dir.path().toUtf8());
    QString error;
    if (!DatabaseSetup::createDatabase(dbPath(), &error))
        qFatal("cannot create the test database: %s", qPrintable(error));
    m_data = std::make_unique<TFrm_Data>();
    if (connect && !m_data->connectDatabase(&error))
        qFatal("cannot open the test database: %s", qPrintable(error));
}

TestHome::~TestHome()
{
    m_data.reset();
    if (m_oldHome.isNull())
        qunsetenv("AFTERSALES_HOME");
    else
        qputenv("AFTERSALES_HOME", m_oldHome);
}

void TestHome::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_data->ADOConnection1());
    if (!q.prepare(sql))
        qFatal("prepare failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

QVariant TestHome::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_data->ADOConnection1());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.next() ? q.value(0) : QVariant();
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
