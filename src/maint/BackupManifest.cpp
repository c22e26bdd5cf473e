/*
 * Builds, writes, reads and checks a backup's manifest. describe fills in the program version, the
 * time, the accounting year and the firm, and the caller adds one measure per copy. text()
 * serializes all of this and appends a SHA-256 check line over every byte before it. read()
 * refuses a manifest whose check line, heading or lines do not parse, and verify() measures each
 * listed file again against its entry.
 */
#include "maint/BackupManifest.h"

#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "maint/PathHelpers.h"
#include "maint/Recovery.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/settings/Globals.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

namespace tvx::maint {
namespace {

// read() requires this exact first line.
const QString Heading = QStringLiteral("TARVENIX - záloha dat");
const QString FileKey = QStringLiteral("soubor");
const QString CheckKey = QStringLiteral("kontrola");

// Lower-case hex, used both for the check line that is written and for the one compared in read().
QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// read() splits each line at its first ": ", so a key must not contain ": " but a value may.
QString line(const QString& key, const QString& value)
{
    return key + QStringLiteral(": ") + value + QLatin1Char('\n');
}

} // namespace

const QString& BackupManifest::fileName()
{
    static const QString name = QStringLiteral("TARVENIX-ZALOHA.TXT");
    return name;
}

BackupManifest::Firm BackupManifest::firmIn(const QString& dir)
{
    // A file object for the company file's declaration, pointed at the copy in `dir` instead of
    // the working directory.
    auto f = makeSqliteFile(dict::decl(dict::FileId::TARVENIX));
    f->setName(pathIn(dir, QString::fromStdString(dict::decl(dict::FileId::TARVENIX).diskName))
                   .toStdString());
    Firm firm;
    // If the open fails, the result is an empty Firm, for which known() is false.
    if (f->open(openmode::SharedReadOnly) != 0)
        return firm;
    f->setRecordOrder();
    // Only the first record in record order is read; an empty file also gives an empty Firm.
    if (f->next() == 0) {
        const dict::Record r(f->declaration(), f->record());
        firm = {r["JMENO"].toText().trimmed(), r["ICO"].toText().trimmed()};
    }
    f->close();
    return firm;
}

BackupManifest BackupManifest::describe(const QString& dataDir)
{
    BackupManifest m;
    m.version_ = QStringLiteral(TVX_VERSION);
    // Local time in ISO form, e.g. "2024-01-31T10:15:00" shape.
    m.made_ = QDateTime::currentDateTime().toString(Qt::ISODate);
    m.year_ = static_cast<int>(glo().Ucetni_rok.get());
    m.firm_ = firmIn(dataDir);
    return m;
}

BackupManifest::Measure BackupManifest::measure(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened or read returns the default Measure, size -1, which verify()
    // reports as missing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    // The size is taken after the whole file was hashed.
    return {f.size(), hash.result().toHex()};
}

QByteArray BackupManifest::text() const
{
    QString body = Heading + QLatin1Char('\n');
    body += line(QStringLiteral("verze programu"), version_);
    body += line(QStringLiteral("firma"), firm_.name);
    body += line(QStringLiteral("ico"), firm_.ico);
    body += line(QStringLiteral("ucetni rok"), QString::number(year_));
    body += line(QStringLiteral("vytvoreno"), made_);
    // Entries follow the order of add(), e.g. "soubor: NAME\t1234\t<64 hex>".
    for (const Entry& e : entries_)
        body += line(FileKey, e.name + QLatin1Char('\t') + QString::number(e.measure.size) +
                                  QLatin1Char('\t') + QString::fromLatin1(e.measure.sha256));
    const QByteArray bytes = body.toUtf8();
    // The hash covers the UTF-8 body, including its final newline.
    return bytes + line(CheckKey, QString::fromLatin1(sha256(bytes))).toUtf8();
}

std::optional<BackupManifest> BackupManifest::read(const QString& dir, QString* problem)
{
    // Cleared first, so a missing manifest returns nullopt with `*problem` empty.
    problem->clear();
    QFile f(pathIn(dir, fileName()));
    if (!f.exists())
        return std::nullopt;
    const auto altered = [&] {
        *problem = QStringLiteral("Soupis zálohy ") + fileName() +
                   QStringLiteral(" je poškozený nebo byl změněn.");
        return std::nullopt;
    };
    if (!f.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Soupis zálohy ") + fileName() +
                   QStringLiteral(" nelze přečíst: ") + f.errorString();
        return std::nullopt;
    }
    const QByteArray all = f.readAll();
    const QByteArray checkMark = '\n' + CheckKey.toUtf8() + ": ";
    const qsizetype at = all.lastIndexOf(checkMark);
    // `at` points at the newline before "kontrola", so all.left(at + 1) is exactly the hashed
    // body. trimmed() drops the file's trailing newline before comparing.
    if (at < 0 || all.mid(at + checkMark.size()).trimmed() != sha256(all.left(at + 1)))
        return altered();
    BackupManifest m;
    // Cutting at `at` leaves no trailing empty line; an empty line inside the body has no ": " and
    // is refused below.
    const QStringList lines = QString::fromUtf8(all.left(at)).split(QLatin1Char('\n'));
    if (lines.value(0) != Heading)
        return altered();
    // Unknown keys are skipped, and for a repeated scalar key the last line wins.
    for (const QString& l : lines.mid(1)) {
        const qsizetype colon = l.indexOf(QStringLiteral(": "));
        if (colon < 0)
            return altered();
        const QString key = l.left(colon), value = l.mid(colon + 2);
        if (key == FileKey) {
            const QStringList parts = value.split(QLatin1Char('\t'));
            bool number = false;
            // A size that does not parse leaves `number` false, and the line is refused.
            const qint64 size = parts.value(1).toLongLong(&number);
            // Only the firm's record files, by plain names: nothing outside the directory.
            if (parts.size() != 3 || !number || !isDataFileName(parts[0]))
                return altered();
            m.add(parts[0], {size, parts[2].toLatin1()});
        } else if (key == QStringLiteral("verze programu")) {
            m.version_ = value;
        } else if (key == QStringLiteral("firma")) {
            m.firm_.name = value;
        } else if (key == QStringLiteral("ico")) {
            m.firm_.ico = value;
        } else if (key == QStringLiteral("ucetni rok")) {
            m.year_ = value.toInt();
        } else if (key == QStringLiteral("vytvoreno")) {
            m.made_ = value;
        }
    }
    // A manifest that lists no files is refused.
    if (m.entries_.empty())
        return altered();
    return m;
}

QString BackupManifest::verify(const QString& dir) const
{
    QStringList missing, changed;
    for (const Entry& e : entries_) {
        const Measure now = measure(pathIn(dir, e.name));
        // A file that cannot be read is reported as missing, not as changed.
        if (now.size < 0)
            missing << e.name;
        else if (now.size != e.measure.size || now.sha256 != e.measure.sha256)
            changed << e.name;
    }
    QStringList problems;
    if (!missing.isEmpty())
        problems << QStringLiteral("V záloze chybí soubor: ") + missing.join(QStringLiteral(", ")) +
                        QLatin1Char('.');
    if (!changed.isEmpty())
        problems << QStringLiteral("Soubor zálohy neodpovídá soupisu (je neúplný nebo změněný): ") +
                        changed.join(QStringLiteral(", ")) + QLatin1Char('.');
    // The missing and changed parts are joined with '|'; the result is "" when both lists are
    // empty.
    return problems.join(QLatin1Char('|'));
}

} // namespace tvx::maint
