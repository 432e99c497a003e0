// The server address (DBConn=postgresql://user:password@host:port/db?options):
// what is shown holds no password, another database keeps the rest of the
// address, and the connection string the driver gives libpq holds exactly
// the address's options, read with libpq's own parser (or the address is
// refused before connecting).
#include "FuzzSupport.h"

#include "core/db/PostgresAddress.h"

#include <QMap>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

namespace {

// The shown address is the address without its password: no password, and
// the user, server, port, database and options as they were (a password
// moved into another part would change that part). A password's text may
// still appear where the address itself has it elsewhere, as in a user
// name of the same characters.
void checkShown(const QString &address)
{
    const QUrl before(address.trimmed());
    const QUrl shown(PostgresAddress::shown(address));
    if (!shown.password().isEmpty() || shown.userName() != before.userName() || shown.host() != before.host()
        || shown.port() != before.port() || shown.path() != before.path() || shown.query() != before.query())
        Fuzz::fault("a shown address with its password, or otherwise changed", shown.toString());
}

void checkOtherDatabase(const QString &address)
{
    const QUrl before(address.trimmed());
    const QUrl after(PostgresAddress::withDatabase(address, QStringLiteral("postgres")));
    if (PostgresAddress::databaseName(after.toString()) != u"postgres" || after.host() != before.host()
        || after.port() != before.port() || after.userName() != before.userName() || after.password() != before.password())
        Fuzz::fault("another database changed the server or the user", after.toString());
}

// The options as libpq reads them from the connection string the driver
// builds: its options with every ';' a space.
QMap<QString, QString> optionsRead(const QString &options, bool *parsed)
{
    QMap<QString, QString> read;
    QString connection = options;
    connection.replace(u';', u' ');
    char *error = nullptr;
    PQconninfoOption *parsedOptions = PQconninfoParse(connection.toUtf8().constData(), &error);
    PQfreemem(error);
    *parsed = parsedOptions;
    if (!parsedOptions)
        return read;
    for (PQconninfoOption *o = parsedOptions; o->keyword; ++o)
        if (o->val)
            read.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(parsedOptions);
    return read;
}

bool knownOption(const QString &name)
{
    static const QStringList known = [] {
        QStringList names;
        PQconninfoOption *defaults = PQconndefaults();
        for (PQconninfoOption *o = defaults; o && o->keyword; ++o)
            names << QString::fromUtf8(o->keyword);
        PQconninfoFree(defaults);
        return names;
    }();
    return known.contains(name);
}

void checkOptions(const QString &address)
{
    if (!PostgresAddress::unusableOption(address).isEmpty())
        return;   // refused before connecting
    QMap<QString, QString> expected{{QStringLiteral("connect_timeout"), QStringLiteral("5")}};
    bool allKnown = true;
    for (const auto &[name, value] : QUrlQuery(QUrl(address.trimmed())).queryItems(QUrl::FullyDecoded)) {
        expected.insert(name, value);
        allKnown = allKnown && knownOption(name);
    }
    // libpq reads its old requiressl as sslmode, whatever sslmode says:
    // "require" for a value starting with 1, "prefer" for any other.
    if (expected.contains(QStringLiteral("requiressl"))) {
        const QString required = expected.take(QStringLiteral("requiressl"));
        expected.insert(QStringLiteral("sslmode"), required.startsWith(u'1') ? QStringLiteral("require") : QStringLiteral("prefer"));
    }
    bool parsed = false;
    const QString options = PostgresAddress::connectOptions(address);
    const QMap<QString, QString> read = optionsRead(options, &parsed);
    if ((parsed || allKnown) && read != expected)
        Fuzz::fault("libpq reads other options than the address's", options);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString address = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!PostgresAddress::isAddress(address))
        address.prepend(QStringLiteral("postgresql://"));
    checkShown(address);
    checkOtherDatabase(address);
    checkOptions(address);
    return 0;
}
