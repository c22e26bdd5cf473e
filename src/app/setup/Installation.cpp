/*
 * Installs a data directory in three stages. install() checks the target and refuses one that
 * already holds record files unless Force is set. It then makes the process working directory a
 * temporary staging folder inside the target, so the RecordWriter creates every file there, and
 * restores the working directory afterwards. moveIntoPlace() then moves the files into the target
 * as a unit, setting aside any same-named files and undoing every move if one fails. The marker is
 * written only after the record files are in place.
 */
#include "app/setup/Installation.h"

#include "app/setup/CompanyFiles.h"
#include "app/setup/DemoFirm.h"
#include "app/setup/RecordWriter.h"
#include "data/definitions/DefinedFileManager.h"
#include "dict/Dictionary.h"
#include "dict/ThreadFiles.h"
#include "dict/YearNames.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

namespace tvx::setup {
namespace {

// Written last, and named in the success message after the record files.
const QString MarkerName = QStringLiteral("INSTALL.LOG");

// The record files of `dir`, whatever the case of their names.
QStringList recordFilesIn(const QString& dir)
{
    // Without QDir::CaseSensitive the pattern also matches "TARVENIX.TPS"; Hidden makes hidden
    // record files count as present too.
    return QDir(dir).entryList({QStringLiteral("*.tps")}, QDir::Files | QDir::Hidden,
                               QDir::Name | QDir::IgnoreCase);
}

// The declaration a record file on disk was written with: a file of the dictionary under its
// disk name, or a per-year document file under base name + two-digit year ("FAK_DAT25.TPS").
const FileDecl* declForDiskName(const QString& name)
{
    // completeBaseName strips only the last suffix, so "FAK_DAT25.TPS" gives "FAK_DAT25".
    QString base = QFileInfo(name).completeBaseName();
    if (const FileDecl* d = dict::findFile(base.toStdString()))
        return d;
    // The plain lookup runs first, so a dictionary file whose own name ends in digits is found as
    // it is. Only when that fails are two trailing digits stripped, and the rest is accepted only
    // if it names a per-year file: "FAK_DAT25" becomes "FAK_DAT".
    if (base.size() > 2 && base.right(2).toInt() >= 0 && base.at(base.size() - 1).isDigit() &&
        base.at(base.size() - 2).isDigit()) {
        base.chop(2);
        const FileDecl* d = dict::findFile(base.toStdString());
        if (d != nullptr && dict::isPerYear(dict::idOf(*d)))
            return d;
    }
    // A name that fits neither form makes moveRecordFile fail with InvalidDataFile.
    return nullptr;
}

// Moves a closed record file with everything its driver keeps beside it.
int moveRecordFile(const QString& from, const QString& to)
{
    // The declaration only selects the driver; the driver is named and renamed without being
    // opened here.
    const FileDecl* d = declForDiskName(QFileInfo(from).fileName());
    if (d == nullptr)
        return fileerrors::set(InvalidDataFile, {}, from);
    const std::unique_ptr<RecordFile> f = makeSqliteFile(*d);
    f->setName(from.toStdString());
    return f->rename(to.toStdString());
}

// Moves the files written into `staging` into `target`. Files of the same names already in
// `target` are first moved aside into `staging`; when any move fails, every move made is
// undone in reverse order and the failure is described in `failure`.
bool moveIntoPlace(const QString& staging, const QStringList& written, const QString& target,
                   QString& failure)
{
    struct Move {
        QString from, to;
    };
    // Every completed move, in order. undo() walks it backwards and swaps each move's ends, so new
    // files leave the target before the old ones return.
    std::vector<Move> done;
    const auto undo = [&done] {
        for (auto m = done.rbegin(); m != done.rend(); ++m)
            (void)moveRecordFile(m->to, m->from);
    };
    // This lies inside the QTemporaryDir, so files set aside here are deleted along with the
    // staging folder when install() returns.
    const QDir replaced(staging + QStringLiteral("/nahrazene"));
    if (!replaced.mkpath(QStringLiteral("."))) {
        failure = QStringLiteral("Pomocný adresář %1 nelze vytvořit.").arg(replaced.path());
        return false;
    }
    // Listed once, before any move, so files moved in later are never set aside.
    const QStringList present = recordFilesIn(target);
    for (const QString& name : written) {
        // Matched case-insensitively: a "user_dat.tps" in the target is set aside for a newly
        // written "USER_DAT.TPS". A written file with no counterpart sets nothing aside.
        for (const QString& old : present) {
            if (old.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const Move aside{QDir(target).filePath(old), replaced.filePath(old)};
            if (moveRecordFile(aside.from, aside.to) != 0) {
                failure = QStringLiteral("Soubor %1 nelze nahradit (chyba č. %2: %3); "
                                         "nepoužívá jej právě spuštěný program?")
                              .arg(aside.from)
                              .arg(fileerrors::code())
                              .arg(fileerrors::text());
                undo();
                return false;
            }
            done.push_back(aside);
        }
    }
    // The new files move only after every old one has been set aside, so an earlier failure never
    // leaves a new file in the target.
    for (const QString& name : written) {
        const Move in{QDir(staging).filePath(name), QDir(target).filePath(name)};
        if (moveRecordFile(in.from, in.to) != 0) {
            failure = QStringLiteral("Soubor %1 nelze přesunout do %2 (chyba č. %3: %4).")
                          .arg(name, target)
                          .arg(fileerrors::code())
                          .arg(fileerrors::text());
            undo();
            return false;
        }
        done.push_back(in);
    }
    // Every move is kept: the old files stay in the staging subfolder.
    return true;
}

// Creates the marker that tells the program's first start to add its administrator.
bool writeMarker(const QString& dir)
{
    // Truncate replaces any marker that is already there.
    QFile marker(QDir(dir).filePath(MarkerName));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    marker.write("TARVENIX installation\n");
    // The result of flush decides success; the file is closed when `marker` goes out of scope.
    return marker.flush();
}

// Writes the requested content into the working directory; the writer keeps any failure.
void writeContent(const Request& request, RecordWriter& writer)
{
    // There is no default branch; a Content value not handled here writes nothing.
    switch (request.What) {
    case Content::Plain:
        writePlainCompanyFiles(writer, request.Today);
        break;
    case Content::Demo:
        DemoFirm(writer, request.Today).write();
        break;
    }
}

// Exit code 1 is used for every refusal and failure; 0 only for success.
Outcome refused(const QString& message)
{
    return {1, message};
}

} // namespace

Outcome install(const Request& request)
{
    const QFileInfo info(request.Directory);
    // A missing path is fine because mkpath creates it with its parents; only an existing
    // non-directory is refused.
    if (info.exists() && !info.isDir())
        return refused(QStringLiteral("%1 existuje a není to adresář.").arg(request.Directory));
    if (!QDir().mkpath(request.Directory))
        return refused(QStringLiteral("Adresář %1 nelze vytvořit.").arg(request.Directory));
    const QString target = QDir(request.Directory).absolutePath();

    // Only record files block the installation; a leftover marker or other files do not.
    const QStringList present = recordFilesIn(target);
    if (!present.isEmpty() && !request.Force)
        return refused(QStringLiteral("Adresář %1 již obsahuje datové soubory (%2).\n"
                                      "Nic nebylo přepsáno. Chcete-li soubory nahradit novou "
                                      "instalací, spusťte tarvenix-setup znovu s volbou --force.")
                           .arg(target, present.join(QStringLiteral(", "))));

    // The staging folder is created inside the target, so every later move stays within the target
    // directory, and it is removed automatically when install() returns.
    QTemporaryDir staging(target + QStringLiteral("/.tarvenix-setup-XXXXXX"));
    if (!staging.isValid())
        return refused(QStringLiteral("V adresáři %1 nelze zapisovat (%2).")
                           .arg(target, staging.errorString()));

    // Registered before the RecordWriter exists, because its use() reaches each file through
    // fileManager().
    registerDefinedFileManagers();
    const QString previous = QDir::currentPath();
    QString failure;
    // The files are created under their disk names relative to the working directory, so this
    // switch is what makes them land in staging.
    if (!QDir::setCurrent(staging.path())) {
        failure = QStringLiteral("Do adresáře %1 nelze přejít.").arg(staging.path());
    } else {
        RecordWriter writer;
        writeContent(request, writer);
        // The files are closed before the per-year names are reset and before anything is moved.
        writer.closeFiles();
        dict::setPlainYearNames();
        failure = writer.failure();
        // Restored only in this branch; if setCurrent failed, the working directory never changed.
        // The writer is destroyed after this line and gives the error hooks back.
        QDir::setCurrent(previous);
    }
    // Top-level files only: QDir::Files leaves out the "nahrazene" subfolder.
    QStringList written = recordFilesIn(staging.path());
    if (failure.isEmpty())
        (void)moveIntoPlace(staging.path(), written, target, failure);
    if (!failure.isEmpty())
        return refused(failure + QStringLiteral("\nAdresář %1 zůstal beze změny.").arg(target));
    // The record files are already in place here, so this refusal reports that only the marker is
    // missing.
    if (!writeMarker(target))
        return refused(QStringLiteral("Soubor %1 nelze zapsat; datové soubory jsou na místě, ale "
                                      "program při prvním spuštění nepřidá správce.")
                           .arg(QDir(target).filePath(MarkerName)));

    // Added only for the listing in the message.
    written.append(MarkerName);
    QString message = QStringLiteral("Datový adresář: %1\nVytvořeno: %2\nPři prvním spuštění "
                                     "program přidá uživatele „Spravce“ s prázdným heslem.")
                          .arg(target, written.join(QStringLiteral(", ")));
    // Each year is padded to two digits with '0', so year 5 prints as "05".
    if (request.What == Content::Demo)
        message +=
            QStringLiteral("\nFirma „%1“ (ukázková data): uživatelé „Skladnik“ (heslo „sklad“) a "
                           "„Fakturant“ (heslo „faktura“), účetní roky %2 a %3.")
                .arg(DemoFirm::firmName())
                .arg(previousTwoDigitYear(request.Today), 2, 10, QChar(u'0'))
                .arg(twoDigitYear(request.Today), 2, 10, QChar(u'0'));
    return {0, message};
}

} // namespace tvx::setup
