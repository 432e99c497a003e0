#include "TestHome.h"
#include "core/db/DatabaseSetup.h"
#include "core/db/Dataset.h"
#include "core/base/Session.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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

QVariantMap TestHome::row(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_data->ADOConnection1());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return {};
    QVariantMap row;
    for (int i = 0; i < q.record().count(); ++i)
        row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

void loginAs(TestHome &home, const QString &name, const QString &role)
{
    home.exec(QStringLiteral("insert into admin (UserName, Password, Permit, PartName, IsUser) values (?, '', ?, ?, 1)"),
              {name, role == u"普通用户" ? 1 : 0, role});
    home.exec(QStringLiteral("insert into T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) "
                             "select ?, Code, FunctionName, Authority, Tag from T_PartAuthority where PartName=? order by ID"),
              {name, role});
    CurrentOperator().UserName = name;
    CurrentOperator().Permit = role == u"普通用户" ? 1 : 0;
    LoadRights(home.data()->ADOConnection1());
}

void compareRow(const QVariantMap &row, const QVariantMap &expected)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVariant stored = row.value(it.key());
        if (it.value().isNull())
            QVERIFY2(stored.isNull(), qPrintable(it.key() + QStringLiteral(" not NULL: ") + stored.toString()));
        else
            QVERIFY2(stored.toString() == it.value().toString(), qPrintable(it.key() + u'=' + stored.toString()));
    }
}

QStringList columnValues(Dataset *ds, const QString &field)
{
    QStringList out;
    ds->fetchAll();
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->value(r, field).toString();
    return out;
}
