#include "maint/RestoreData.h"

#include "dict/ThreadFiles.h"
#include "maint/DataFiles.h"
#include "maint/FileSwitch.h"
#include "maint/PathHelpers.h"
#include "runtime/files/FileSnapshot.h"

#include <QDir>
#include <QFile>

namespace tvx::maint {

RestoreData::RestoreData(QString backupDir) : dir_(std::move(backupDir))
{
    names_ = backupNames();
    // A backup made before a program file existed lacks it: the data directory keeps its own.
    const std::size_t recordFiles = backupOrder().size();
    for (std::size_t i = names_.size(); i-- > recordFiles;)
        if (!QFile::exists(pathIn(dir_, foundName(dir_, names_[i]))))
            names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
    staged_.assign(names_.size(), false);
}

RestoreData::~RestoreData()
{
    if (!committed_)
        abandon();
}

const QString& RestoreData::journalName()
{
    static const QString name = QStringLiteral("obnova-dat.journal");
    return name;
}

QString RestoreData::stagedName(const QString& name)
{
    return name + QStringLiteral(".obnova");
}

QString RestoreData::check()
{
    dict::closeThreadFiles();
    QStringList missing;
    for (const QString& n : names_)
        if (!QFile::exists(pathIn(dir_, foundName(dir_, n))))
            missing << n;
    if (!missing.isEmpty())
        return QStringLiteral(" V záloze chybí soubor: ") + missing.join(QStringLiteral(", ")) +
               QStringLiteral(".| Data nebyla obnovena.");
    if (QString busy = lock_.take(names_); !busy.isEmpty())
        return QStringLiteral(" Soubor ") + busy +
               QStringLiteral(" má otevřený jiná stanice nebo jiné okno programu.| Ukončete "
                              "program na ostatních stanicích, zavřete ostatní okna a akci "
                              "opakujte.| Data nebyla obnovena.");
    return {};
}

int RestoreData::stage(int i)
{
    const QString& n = name(i);
    FileSnapshot copier;
    const int rc =
        copier.copy(pathIn(dir_, foundName(dir_, n)).toStdString(), stagedName(n).toStdString());
    staged_[static_cast<std::size_t>(i)] = rc == 0;
    return rc;
}

bool RestoreData::commit()
{
    FileSwitch sw(QDir::currentPath(), journalName());
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (!staged_[i]) {
            error_ = names_[i] + QStringLiteral(": soubor nebyl připraven");
            abandon();
            return false;
        }
        sw.replace(names_[i], stagedName(names_[i]), names_[i] + QStringLiteral(".pred-obnovou"),
                   false);
    }
    if (!sw.run()) {
        error_ = sw.error();
        abandon();
        return false;
    }
    committed_ = true;
    lock_.release();
    return true;
}

void RestoreData::abandon()
{
    for (std::size_t i = 0; i < names_.size(); ++i)
        QFile::remove(stagedName(names_[i]));
    staged_.assign(names_.size(), false);
    lock_.release();
}

} // namespace tvx::maint
