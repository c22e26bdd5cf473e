#pragma once
// The list of a backup's contents, written into the backup directory as the last file of every
// backup and checked before a restore: which program and firm made the backup, when, for which
// accounting year, and each file's name, size and SHA-256. A set whose files do not match it
// (a file missing, shorter, changed), or whose list itself was altered, is refused.
//
//     BackupManifest m = BackupManifest::describe(dataDir, names);  // the firm, the time
//     m.add(name, BackupManifest::measure(path));                    // for every copy
//     write m.text() as BackupManifest::fileName() ...
//     auto read = BackupManifest::read(backupDir);   // nullopt with error() when unusable
//     QString wrong = read->verify(backupDir);       // "" when every file matches
//
// The text is UTF-8, one "key: value" line each, files as "soubor: NAME<TAB>SIZE<TAB>SHA256",
// and ends with "kontrola: " and the SHA-256 of every line before it.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace tvx::maint {

class BackupManifest {
public:
    struct Measure {
        qint64 size = -1;  // -1 when the file cannot be read
        QByteArray sha256; // lower-case hex
    };
    struct Entry {
        QString name;
        Measure measure;
    };
    // Who made the backup: the firm's name and IČO from the company file.
    struct Firm {
        QString name, ico;
        bool operator==(const Firm&) const = default;
        bool known() const { return !name.isEmpty() || !ico.isEmpty(); }
    };

    // The name of the list in a backup directory.
    static const QString& fileName();

    // A list for a backup made now of the data in `dataDir` (the firm read from its company
    // file, the accounting year chosen at login), with no files yet.
    static BackupManifest describe(const QString& dataDir);

    // The firm of the company file in `dir`; empty when it cannot be read.
    static Firm firmIn(const QString& dir);

    // The size and SHA-256 of file `path`.
    static Measure measure(const QString& path);

    void add(const QString& name, const Measure& m) { entries_.push_back({name, m}); }
    const std::vector<Entry>& entries() const { return entries_; }
    const Firm& firm() const { return firm_; }

    QByteArray text() const;

    // The list in directory `dir`. nullopt when there is none (`*problem` stays empty) or when
    // it cannot be read or was altered (`*problem` says so).
    static std::optional<BackupManifest> read(const QString& dir, QString* problem);

    // Checks every file of the list in `dir`. Returns "" when each one is there with its size
    // and SHA-256; else the text naming the files that are missing or differ.
    QString verify(const QString& dir) const;

private:
    QString version_, made_;
    int year_ = 0;
    Firm firm_;
    std::vector<Entry> entries_;
};

} // namespace tvx::maint
