#include "maint/LayoutUpgrade.h"

#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "maint/PathHelpers.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tvx::maint {
namespace {

const QString NewSuffix = QStringLiteral(".novy-format");

// Copies every field of `from` that `to` has by name: texts as texts, numbers as numbers.
// False when a value does not fit its new field.
bool copyFields(const dict::Record& from, const dict::Record& to)
{
    for (std::size_t i = 0; i < to.decl().fields.size(); ++i) {
        dict::FieldRef target = to.field(static_cast<int>(i));
        const auto source = from.field(to.decl().fields[i].name);
        if (!source)
            continue;
        const dict::FieldStatus s = source->isText() ? target.setText(source->toText())
                                                     : target.setDecimal(source->toDecimal());
        if (s != dict::FieldStatus::Ok)
            return false;
    }
    return true;
}

QString failure(const QString& name)
{
    return name + QStringLiteral(": ") + fileerrors::text() + QStringLiteral(" (") +
           fileerrors::driverText() + QStringLiteral(")");
}

// Upgrades the file at `path` from layout `earlier` to `now`; "" when done.
QString upgrade(const QString& path, const FileDecl& earlier, const FileDecl& now)
{
    const QString name = QFileInfo(path).fileName();
    auto old = makeSqliteFile(earlier);
    old->setName(path.toStdString());
    // Writers of others stay out while the records are copied and the file replaced.
    if (old->open(openmode::DenyWriters) != 0)
        return failure(name);
    FileDecl creatable = now; // the program may not create some files; the upgrade rebuilds
    creatable.creatable = true;
    const QString staged = path + NewSuffix;
    removeRecordFile(staged);
    auto fresh = makeSqliteFile(creatable);
    fresh->setName(staged.toStdString());
    QString problem;
    if (fresh->create() != 0 || fresh->open(openmode::Exclusive) != 0) {
        problem = failure(name);
    } else {
        const dict::Record from(old->declaration(), old->record());
        const dict::Record to(fresh->declaration(), fresh->record());
        old->setRecordOrder();
        int rc;
        while (problem.isEmpty() && (rc = old->next()) == 0) {
            fresh->clearRecord();
            if (!copyFields(from, to))
                problem = name + QStringLiteral(": záznam se nevejde do nového tvaru souboru");
            else if (fresh->add() != 0)
                problem = failure(name);
        }
        if (problem.isEmpty() && !old->eof())
            problem = failure(name);
        fresh->close();
    }
    // The new file takes the old one's place in one step, while the old one is still held.
    if (problem.isEmpty() && std::rename(QFile::encodeName(staged).constData(),
                                         QFile::encodeName(path).constData()) != 0)
        problem = name + QStringLiteral(": soubor nelze nahradit");
    old->close();
    removeRecordFile(staged);
    return problem;
}

} // namespace

QString upgradeRecordFiles(const QString& dir)
{
    for (const dict::EarlierLayout& e : dict::earlierLayouts()) {
        const FileDecl& now = dict::decl(e.id);
        const QString path = pathIn(dir, QString::fromStdString(now.diskName));
        if (!QFile::exists(path))
            continue;
        // Only a file whose stored layout is the earlier one: any other fault is the
        // business of the program's ordinary checks.
        auto probe = makeSqliteFile(e.decl);
        probe->setName(path.toStdString());
        if (probe->open(openmode::SharedReadOnly) != 0)
            continue;
        probe->close();
        if (QString problem = upgrade(path, e.decl, now); !problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace tvx::maint
