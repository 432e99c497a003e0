#pragma once
#include "core/db/U_Data.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

class Dataset;

// A program folder of its own (AFTERSALES_HOME) with a database made from the
// shipped schema and seed, and the data module connected to it.
class TestHome
{
public:
    explicit TestHome(bool connect = true);
    ~TestHome();
    QString path() const { return m_dir.path() + u'/'; }
    QString dbPath() const { return path() + QStringLiteral("DataBase/server.db"); }
    TFrm_Data *data() const { return m_data.get(); }
    // Runs statements on the shared connection; fails the test on an error.
    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // The first row a query finds, by column name; empty when there is none.
    QVariantMap row(const QString &sql, const QVariantList &values = {});

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    std::unique_ptr<TFrm_Data> m_data;
};

// Logs an operator in with the rights of a role, as the login does.
void loginAs(TestHome &home, const QString &name, const QString &role);

// Fails unless every expected field is stored as expected; a NULL expected
// value asks for a stored NULL.
void compareRow(const QVariantMap &row, const QVariantMap &expected);

// The values of one column over every row of a dataset, fetched to the end.
QStringList columnValues(Dataset *ds, const QString &field);

// A row of seed texts as values to bind.
template <std::size_t N> QVariantList utf8Values(const char *const (&texts)[N])
{
    QVariantList values;
    for (const char *text : texts)
        values << QString::fromUtf8(text);
    return values;
}
