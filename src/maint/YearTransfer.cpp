/*
 * Prepares and carries out the year transfer in the working directory. prepare locks the document
 * files and the settings file, then readYear copies the settings to "SETTINGS.TPS.novy" and
 * appends the next year's record there. It then checks that no archive name of the year is taken,
 * locks those names, and buildNewFiles creates an empty ".novy" file for each document file.
 * commit replaces everything in one FileSwitch, moving the old documents to their archive names
 * and keeping the old settings as ".pred-prevodem". built_ tells abandon, which the destructor
 * always calls, whether any ".novy" files are left to remove.
 */
#include "maint/YearTransfer.h"

#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "maint/DataFiles.h"
#include "maint/FileSwitch.h"
#include "maint/PathHelpers.h"
#include "runtime/files/Errors.h"
#include "runtime/files/FileSnapshot.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/settings/Globals.h"

#include <QDir>
#include <QFile>

namespace tvx::maint {
namespace {

using dict::FileId;

const QString SettingsName = QStringLiteral("SETTINGS.TPS");

QString staged(const QString& name)
{
    return name + QStringLiteral(".novy");
}

QString fileName(FileId id)
{
    // Resolves the declared disk name against the working directory, so names_ holds the name as
    // it is found on disk.
    return foundName(QStringLiteral("."), QString::fromStdString(dict::decl(id).diskName));
}

TransferProblem fileProblem(const QString& file)
{
    // The code is taken from the thread's file error state, which the failing call has just set.
    return {file, fileerrors::code(), {}};
}

} // namespace

YearTransfer::~YearTransfer()
{
    abandon();
}

const QString& YearTransfer::journalName()
{
    static const QString name = QStringLiteral("prevod-dat.journal");
    return name;
}

TransferProblem YearTransfer::prepare(const std::function<void()>& afterStep)
{
    dict::closeThreadFiles();
    names_.clear();
    for (FileId id : yearTransferOrder())
        names_.push_back(fileName(id));
    std::vector<QString> all = names_;
    // The settings file is locked together with the documents but is kept out of names_, because
    // commit switches it separately with its own backup name.
    all.push_back(SettingsName);
    if (QString busy = lock_.take(all); !busy.isEmpty())
        return fileProblem(busy);
    if (TransferProblem p = readYear(); !p.ok())
        return p;

    archives_.clear();
    for (FileId id : yearTransferOrder()) {
        const QString archive = archiveName(id, year_);
        const QString taken = foundName(QStringLiteral("."), archive);
        // The archive name is looked up through foundName, so a file that differs only in case
        // also counts as taken.
        if (QFile::exists(taken)) {
            fileerrors::set(AccessDenied, taken + QStringLiteral(": a file of that name exists"),
                            taken);
            // The error is reported under the document's name, with a text that names the archive
            // file already present.
            return fileProblem(fileName(id));
        }
        archives_.push_back(archive);
    }
    // Nobody may make a file of an archive's name meanwhile.
    if (QString busy = archiveLock_.take(archives_); !busy.isEmpty())
        return fileProblem(busy);
    return buildNewFiles(afterStep);
}

// The year being closed: that of the last settings record in file order, read from a copy
// that becomes the next year's settings file.
TransferProblem YearTransfer::readYear()
{
    FileSnapshot copier;
    // A stale copy from an earlier run is removed before the new one is made.
    QFile::remove(staged(SettingsName));
    if (copier.copy(SettingsName.toStdString(), staged(SettingsName).toStdString()) != 0)
        return fileProblem(SettingsName);
    // built_ is set before the copy is opened, so any later failure still lets abandon remove the
    // copy.
    built_ = true;
    auto f = makeSqliteFile(dict::decl(FileId::SETTINGS));
    f->setName(staged(SettingsName).toStdString());
    if (f->open(openmode::Exclusive) != 0)
        return fileProblem(SettingsName);
    dict::Record rec(f->declaration(), f->record());
    f->setRecordOrder();
    long long kod = -1;
    // When the loop ends, year_, kod and the record buffer all hold the last record in file order.
    // If the file has no records, kod stays -1.
    while (f->next() == 0) {
        year_ = static_cast<int>(rec["UCETNI_ROK"].toInt());
        kod = rec["KOD"].toInt();
    }
    if (kod < 0) {
        f->close();
        return {SettingsName, 0,
                QStringLiteral(" Soubor ") + SettingsName +
                    QStringLiteral(" neobsahuje žádný účetní rok.| Data nebyla převedena.")};
    }
    const int chosen = static_cast<int>(glo().Ucetni_rok.get());
    // The year must equal the login year and lie between 0 and 98, so the next year still has two
    // digits. For example, 24 becomes 25, while 99 is refused; year 5 is shown as "2005".
    if (chosen != year_ || year_ < 0 || year_ >= 99) {
        f->close();
        return {SettingsName, 0,
                QStringLiteral(" Převod dat lze provést jen v aktuálním účetním roce 20") +
                    QStringLiteral("%1").arg(year_, 2, 10, QLatin1Char('0')) +
                    QStringLiteral(".| Přihlaste se do aktuálního roku a akci opakujte.")};
    }
    // The last record read is in the buffer: the next year's record keeps its other values.
    (void)rec["KOD"].setInt(kod + 1);
    (void)rec["UCETNI_ROK"].setInt(year_ + 1);
    const bool ok = f->append() == 0 && f->build() == 0 && f->verify() == 0;
    const int code = fileerrors::code();
    f->close();
    if (!ok) {
        fileerrors::set(code);
        return fileProblem(SettingsName);
    }
    return {};
}

TransferProblem YearTransfer::buildNewFiles(const std::function<void()>& afterStep)
{
    const auto& order = yearTransferOrder();
    // names_[i] was filled from the same order, so it is the file for order[i].
    for (std::size_t i = 0; i < order.size(); ++i) {
        auto f = makeSqliteFile(dict::decl(order[i]));
        f->setName(staged(names_[i]).toStdString());
        if (f->create() != 0)
            return fileProblem(names_[i]);
        // afterStep runs once for each file created; a failed create returns without calling it.
        if (afterStep)
            afterStep();
    }
    return {};
}

bool YearTransfer::commit()
{
    FileSwitch sw(QDir::currentPath(), journalName());
    for (std::size_t i = 0; i < names_.size(); ++i)
        sw.replace(names_[i], staged(names_[i]), archives_[i], true);
    sw.replace(SettingsName, staged(SettingsName), SettingsName + QStringLiteral(".pred-prevodem"),
               false);
    const bool ok = sw.run();
    if (!ok)
        error_ = sw.error();
    built_ = false; // the switch has used or removed the new files
    // Lock files left beside the staged names are removed whether or not the switch succeeded.
    for (const QString& n : names_)
        QFile::remove(staged(n) + QStringLiteral(".lck"));
    QFile::remove(staged(SettingsName) + QStringLiteral(".lck"));
    archiveLock_.release();
    lock_.release();
    return ok;
}

void YearTransfer::abandon()
{
    // After commit built_ is false, so the destructor only releases the two locks.
    if (built_) {
        for (const QString& n : names_)
            removeRecordFile(staged(n));
        removeRecordFile(staged(SettingsName));
        built_ = false;
    }
    archiveLock_.release();
    lock_.release();
}

} // namespace tvx::maint
