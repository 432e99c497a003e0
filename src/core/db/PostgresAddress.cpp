#include "core/db/PostgresAddress.h"

#include <QRegularExpression>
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

namespace {

QList<QPair<QString, QString>> queryItems(const QString &address)
{
    return QUrlQuery(QUrl(address.trimmed())).queryItems(QUrl::FullyDecoded);
}

// libpq's names are words; the driver turns every ';' into a space, and
// libpq reads a string up to its first NUL.
bool usable(const QPair<QString, QString> &option)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return word.match(option.first).hasMatch() && !option.second.contains(u';') && !option.second.contains(QChar(0));
}

// A value as libpq reads it in a connection string: in single quotes, with
// backslash and quote escaped.
QString quoted(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

} // namespace

QString connectOptions(const QString &address)
{
    // A server that does not answer is given up after the connect time-out.
    QStringList options{QStringLiteral("connect_timeout=5")};
    for (const auto &item : queryItems(address))
        if (usable(item))
            options << item.first + u'=' + quoted(item.second);
    return options.join(u';');
}

QString unusableOption(const QString &address)
{
    for (const auto &item : queryItems(address))
        if (!usable(item))
            return item.first + u'=' + item.second;
    return QString();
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
    db.setConnectOptions(connectOptions(address));
}

bool open(const QString &connectionName, const QString &address, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (const QString option = unusableOption(address); !option.isEmpty()) {
        if (error)
            *error = QStringLiteral("服务器地址中的选项“%1”无法使用").arg(option);
        return false;
    }
    configure(db, address);
    if (db.open())
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}

} // namespace PostgresAddress
