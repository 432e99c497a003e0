#include "core/db/PostgresAddress.h"

#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

namespace PostgresAddress {

bool isAddress(const QString &connectionString)
{
    const QString s = connectionString.trimmed();
    return s.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || s.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString databaseName(const QString &address)
{
    return QUrl(address.trimmed()).path().mid(1);
}

QString withDatabase(const QString &address, const QString &database)
{
    QUrl url(address.trimmed());
    url.setPath(u'/' + database);
    return url.toString();
}

QString withPassword(const QString &address, const QString &password)
{
    QUrl url(address.trimmed());
    url.setPassword(password);
    return url.toString();
}

bool hasPassword(const QString &address)
{
    return !QUrl(address.trimmed()).password().isEmpty();
}

QString shown(const QString &address)
{
    QUrl url(address.trimmed());
    url.setPassword(QString());
    return url.toString();
}

void configure(QSqlDatabase &db, const QString &address)
{
    const QUrl url(address.trimmed());
    db.setHostName(url.host());
    if (url.port() > 0)
        db.setPort(url.port());
    db.setUserName(url.userName());
    db.setPassword(url.password());
    db.setDatabaseName(url.path().mid(1));
    // A server that does not answer is given up after the connect time-out;
    // extra libpq options may follow the address (?sslmode=require).
    QStringList options{QStringLiteral("connect_timeout=5")};
    const QUrlQuery query(url);
    for (const auto &item : query.queryItems(QUrl::FullyDecoded))
        options << item.first + u'=' + item.second;
    db.setConnectOptions(options.join(u';'));
}

bool open(const QString &connectionName, const QString &address, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    configure(db, address);
    if (db.open())
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}

} // namespace PostgresAddress
