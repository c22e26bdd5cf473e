/*
 * Fixed lists of record-file ids in the orders in which backup and restore, reindex and year
 * transfer walk them, plus name helpers. backupNames turns the backup lists into on-disk file
 * names. archiveName builds a closed year's archive name from a declaration's disk name, and
 * foundName looks up the case a name has in a directory.
 */
#include "maint/DataFiles.h"

#include "dict/ThreadFiles.h"
#include "maint/PathHelpers.h"

#include <QFileInfo>

namespace tvx::maint {

using dict::FileId;

const std::vector<FileId>& backupOrder()
{
    // The copies, and BackupResult::files, follow this order.
    static const std::vector<FileId> order = {
        FileId::ADR_DAT,  FileId::TARVENIX, FileId::FAK_DAT,  FileId::KAL_DAT,    FileId::KAL_SOUL,
        FileId::KALKPART, FileId::KAT_DAT,  FileId::OBJ_DAT,  FileId::OPR_IN,     FileId::OPR_OUT,
        FileId::POL_IN,   FileId::POL_OUT,  FileId::POL_OPR,  FileId::POL_ZAK,    FileId::POL_DAT,
        FileId::POU_DAT,  FileId::SKL_IN,   FileId::SKL_OUT,  FileId::SKLADY_DAT, FileId::SOU_DAT,
        FileId::SOU2_DAT, FileId::USER_DAT, FileId::VIZ_DAT,  FileId::ZAK_DAT,    FileId::MJ_DAT,
        FileId::PAR_DAT,  FileId::POL_PAR,  FileId::SETTINGS, FileId::TEXTY,
    };
    return order;
}

const std::vector<FileId>& programFiles()
{
    // Kept apart so that these come after the 29 in backupNames() and in createMissingFiles.
    static const std::vector<FileId> files = {FileId::SAZBY_DPH};
    return files;
}

std::vector<QString> backupNames()
{
    std::vector<QString> names;
    const auto add = [&names](FileId id) {
        // Resolves the current disk name and keeps only its file-name part, giving 30 names in
        // all.
        names.push_back(
            QFileInfo(QString::fromStdString(dict::resolveDiskName(dict::currentDiskName(id))))
                .fileName());
    };
    for (FileId id : backupOrder())
        add(id);
    for (FileId id : programFiles())
        add(id);
    return names;
}

const std::vector<FileId>& reindexOrder()
{
    // All 30 files, with SAZBY_DPH last.
    static const std::vector<FileId> order = {
        FileId::TARVENIX, FileId::SETTINGS, FileId::ADR_DAT,    FileId::FAK_DAT, FileId::KAL_DAT,
        FileId::KAL_SOUL, FileId::KALKPART, FileId::KAT_DAT,    FileId::MJ_DAT,  FileId::OBJ_DAT,
        FileId::OPR_IN,   FileId::OPR_OUT,  FileId::PAR_DAT,    FileId::POL_DAT, FileId::POL_IN,
        FileId::POL_OPR,  FileId::POL_OUT,  FileId::POL_PAR,    FileId::POL_ZAK, FileId::POU_DAT,
        FileId::SKL_IN,   FileId::SKL_OUT,  FileId::SKLADY_DAT, FileId::SOU_DAT, FileId::SOU2_DAT,
        FileId::USER_DAT, FileId::ZAK_DAT,  FileId::VIZ_DAT,    FileId::TEXTY,   FileId::SAZBY_DPH,
    };
    return order;
}

const std::vector<FileId>& yearTransferOrder()
{
    // Fifteen ids.
    static const std::vector<FileId> order = {
        FileId::FAK_DAT, FileId::POL_DAT, FileId::OBJ_DAT, FileId::SOU_DAT, FileId::ZAK_DAT,
        FileId::POL_ZAK, FileId::PAR_DAT, FileId::POL_PAR, FileId::SKL_IN,  FileId::POL_IN,
        FileId::SKL_OUT, FileId::POL_OUT, FileId::OPR_IN,  FileId::OPR_OUT, FileId::POL_OPR,
    };
    return order;
}

QString archiveName(FileId id, int year)
{
    QString base = QString::fromStdString(dict::decl(id).diskName);
    // Drops the extension, from the last dot.
    base.truncate(base.lastIndexOf(QLatin1Char('.')));
    // The year is zero-padded to at least two digits: year 3 gives "03", so "fak_dat03.tps".
    return base.toLower() + QStringLiteral("%1").arg(year, 2, 10, QLatin1Char('0')) +
           QStringLiteral(".tps");
}

QString foundName(const QString& dir, const QString& name)
{
    const QString path = pathIn(dir, name);
    // resolveDiskName finds the existing spelling of the path; only the file-name part is
    // returned.
    return QFileInfo(QString::fromStdString(dict::resolveDiskName(path.toStdString()))).fileName();
}

} // namespace tvx::maint
