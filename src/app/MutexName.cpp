/*
 * Turns a directory path into the claim name: mutexSource builds the bytes S, mutexName maps them
 * position by position onto 32 hex characters, and currentDirectoryPath gives the path a caller
 * would pass.
 */
#include "app/MutexName.h"

#include <QCryptographicHash>
#include <QDir>

namespace tvx::app {

namespace {
constexpr int kNameChars = 32;
constexpr char kAlphabet[] = "0123456789ABCDE";
} // namespace

QByteArray mutexSource(const QString& directory)
{
    QString s = QStringLiteral("TARVENIX") + directory.toUpper();
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s.toUtf8();
}

QString mutexName(const QString& directory)
{
    const QByteArray s = mutexSource(directory);
    QByteArray fold(kNameChars, '\0');
    // A SHA-256 digest is exactly 32 bytes, so fold covers every position; when S fits in 32
    // bytes, fold stays all zero and adds nothing.
    if (s.size() > kNameChars)
        fold = QCryptographicHash::hash(s.mid(kNameChars), QCryptographicHash::Sha256);

    QString name = QStringLiteral("{");
    for (int i = 1; i <= kNameChars; ++i) {
        const unsigned code = i <= s.size() ? static_cast<unsigned char>(s.at(i - 1)) : 0u;
        const unsigned c = (code + static_cast<unsigned char>(fold.at(i - 1))) % 256;
        // Example: i = 1, S[0] = 'T' (code 84), fold 0: c = 84, r = 85 mod 16 = 5, which gives
        // '4'.
        const unsigned r = (i + c) % 16;
        name += QLatin1Char(r == 0 ? 'F' : kAlphabet[r - 1]);
        if (i == 8 || i == 12 || i == 16 || i == 20)
            name += QLatin1Char('-');
    }
    return name + QLatin1Char('}');
}

QString currentDirectoryPath()
{
    const QString canonical = QDir::current().canonicalPath();
    return canonical.isEmpty() ? QDir::currentPath() : canonical;
}

} // namespace tvx::app
