/*
 * Hashes operator passwords with libsodium's argon2id string form, checks typed passwords against
 * stored hashes or clear text, and flags clear text for storing again.
 */
#include "core/base/PasswordHash.h"

#include <sodium.h>

namespace {
bool ready()
{
    // sodium_init runs once; its result is kept for every later call.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

namespace PasswordHash {

QString forStorage(const QString &password)
{
    // Blank passwords, and any password when the library failed to start, come back unchanged, so
    // they are stored in clear.
    if (password.trimmed().isEmpty() || !ready())
        return password;
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return password;   // out of memory: keep it usable rather than lose it
    // The result is a NUL-terminated ASCII string holding the parameters, salt and hash.
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool matches(const QString &stored, const QString &typed)
{
    if (!isHash(stored))
        return stored == typed;
    // A hash cannot be checked without the library, so it never matches then.
    if (!ready())
        return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

bool needsRehash(const QString &stored)
{
    return !isHash(stored) && !stored.trimmed().isEmpty();
}

} // namespace PasswordHash
