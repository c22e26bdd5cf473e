/*
 * Hashes passwords with libsodium's Argon2id and checks typed passwords against what the users
 * file holds. A stored value that starts with the Argon2id prefix is verified through libsodium;
 * any other value is compared with the typed text directly. Both paths first drop trailing blanks
 * through material(), so padding never changes the result.
 */
#include "runtime/files/PasswordHash.h"

#include "runtime/files/Crypto.h"

#include <sodium.h>

namespace tvx::passwords {
namespace {

const QString Prefix = QStringLiteral("$argon2id$");

// What is hashed: the password without the blanks a fixed-width field added after it.
QByteArray material(const QString& password)
{
    QString p = password;
    // Only spaces are removed, and only at the end; leading blanks still count.
    while (!p.isEmpty() && p.back() == u' ')
        p.chop(1);
    return p.toUtf8();
}

bool verify(const QString& stored, const QString& typed)
{
    const QByteArray hash = stored.trimmed().toLatin1();
    const QByteArray p = material(typed);
    // When the library cannot be used, no hash matches.
    return crypto::available() &&
           crypto_pwhash_str_verify(hash.constData(), p.constData(),
                                    static_cast<unsigned long long>(p.size())) == 0;
}

} // namespace

QString hashPassword(const QString& password)
{
    if (!crypto::available())
        return {};
    char out[crypto_pwhash_STRBYTES];
    const QByteArray p = material(password);
    // The interactive limits keep a login's verification short. The limits and a random salt are
    // written into `out` together with the hash.
    if (crypto_pwhash_str_alg(out, p.constData(), static_cast<unsigned long long>(p.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored)
{
    return stored.trimmed().startsWith(Prefix);
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    if (isHash(stored))
        return verify(stored, typed);
    return material(stored) == material(typed);
}

bool verifyNothing(const QString& typed)
{
    // The dummy hash is made once, on the first call, and the answer of its verification is
    // dropped.
    static const QString dummy = hashPassword(QStringLiteral("-"));
    (void)verify(dummy, typed);
    return false;
}

} // namespace tvx::passwords
