#include "app/setup/RecordWriter.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/window/Buttons.h"

namespace tvx::setup {

RecordWriter::RecordWriter() : SavedHooks_(ErrorManager::ForThread().Hooks())
{
    ErrorHooks hooks = SavedHooks_;
    // Questions are declined (a numbering that failed three times is not retried for ever)
    // and nothing ends the program: the failure is reported by the writer's caller.
    hooks.messageBox = [](const QString&, const QString&, const QString&, int buttons,
                          int defaultButton) {
        return (buttons & ButtonNo) != 0 ? int(ButtonNo) : defaultButton;
    };
    hooks.halt = [](int, const QString&) {};
    ErrorManager::ForThread().SetHooks(hooks);
}

RecordWriter::~RecordWriter()
{
    closeFiles();
    ErrorManager::ForThread().SetHooks(SavedHooks_);
}

void RecordWriter::closeFiles()
{
    for (const dict::FileId id : Opened_)
        fileManager(id).Close();
    Opened_.clear();
    dict::closeThreadFiles();
}

void RecordWriter::fail(dict::FileId id, const QString& what)
{
    if (Failure_.isEmpty())
        Failure_ = QStringLiteral("Zápis do souboru %1 se nezdařil: %2")
                       .arg(QString::fromStdString(dict::currentDiskName(id)), what);
}

long long RecordWriter::numberOf(dict::FileId id) const
{
    const FileDecl& d = dict::decl(id);
    for (const KeyDecl& k : d.keys) {
        if (k.autoNumber) {
            const FieldDecl& f = d.fields[std::size_t(k.components.back().field)];
            return dict::FieldRef(f, fileManager(id).Buffer()).toDecimal().toLongLong();
        }
    }
    return 0;
}

bool RecordWriter::create(dict::FileId id)
{
    if (!ok())
        return false;
    if (dict::installFile(id) != 0)
        fail(id, QStringLiteral("soubor nelze vytvořit (chyba č. %1: %2).")
                     .arg(fileerrors::code())
                     .arg(fileerrors::text()));
    return ok();
}

long long RecordWriter::add(dict::FileId id, std::initializer_list<FieldValue> fields)
{
    if (!ok())
        return 0;
    FileManager& f = fileManager(id);
    if (!Opened_.contains(id)) {
        if (f.Open() != LevelOk) {
            fail(id, QStringLiteral("soubor nelze otevřít."));
            return 0;
        }
        Opened_.insert(id);
    }
    if (f.EnsureUsable(2) != LevelOk) {
        fail(id, QStringLiteral("soubor nelze otevřít (chyba č. %1: %2).")
                     .arg(fileerrors::code())
                     .arg(fileerrors::text()));
        return 0;
    }
    f.File().clearRecord();
    f.PrimeFieldDefaults();
    const dict::Record record(f.Decl(), f.Buffer());
    for (const FieldValue& v : fields) {
        std::optional<dict::FieldRef> field = record.field(v.Name);
        const dict::FieldStatus status =
            !field ? dict::FieldStatus::DoesNotFit
                   : (v.IsNumber ? field->setDecimal(v.Number) : field->setText(v.Text));
        if (status != dict::FieldStatus::Ok) {
            fail(id, QStringLiteral("hodnota „%1“ se nevejde do pole %2.")
                         .arg(v.IsNumber ? QString::fromStdString(v.Number.toString()) : v.Text,
                              QString::fromUtf8(v.Name)));
            return 0;
        }
    }
    if (f.InsertQuiet() != LevelOk) {
        const ErrorManager& errors = ErrorManager::ForThread();
        fail(id, QStringLiteral("%1 (chyba č. %2: %3).")
                     .arg(errors.SubstitutedText(f.LastError))
                     .arg(errors.SaveErrorCode())
                     .arg(errors.SaveError()));
        return 0;
    }
    return numberOf(id);
}

} // namespace tvx::setup
