/*
 * Writes records to a semicolon-separated file of quoted values and drives the export dialog that
 * does it. CsvFile is used in a fixed order: Begin creates a temporary file beside the target, Add
 * writes one line per call (the header first), and Finish renames the temporary file over the
 * target. A CsvFile destroyed before Finish deletes its temporary file. CsvExport::Run handles the
 * dialog, and Start calls Export, which opens the derived class's source with Open and then writes
 * records in short batches driven by EvWork events it posts to itself, so "Storno" and "Nápověda"
 * still answer. Write does the same work in one loop without a window, and both paths call Close
 * once Open has run.
 */
#include "master/CsvExport.h"

#include "runtime/values/Cp1250.h"
#include "runtime/window/Dialogs.h"
#include "ui/CheckFileError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tvx::master {

using namespace tvx::win;

namespace {

// Posted by Export to itself after each batch, so control returns to w.next() and the dialog's
// other events are taken between batches.
constexpr int EvWork = EvUser + 1;
// Records written between two looks at the dialog's events.
constexpr int Batch = 200;
// A batch ends at 200 records or 40 ms, whichever comes first, so even a slow file lets the dialog
// react about 25 times a second.
constexpr qint64 BatchMs = 40;
// A line holds at most 13 values of at most 65 characters, quoted, in UTF-8: far below this.
constexpr int LineWidth = 8192;

// These texts are both the drop list's items and what Export compares EncodingText_ against: only
// an exact match with Utf8 chooses UTF-8, and any other text means Windows-1250.
const QString Windows1250 = QStringLiteral("Windows-1250");
const QString Utf8 = QStringLiteral("UTF-8 (s BOM)");
const QString ErrorCaption = QStringLiteral("Chyba!");

// The value quoted, its own quotes doubled, its trailing spaces gone.
QString quoted(const QString& value)
{
    // Example: `a"b  ` stops at end 3, gives `a"b`, then `"a""b"`. A value of only spaces becomes
    // `""`.
    qsizetype end = value.size();
    while (end > 0 && value.at(end - 1) == u' ')
        --end;
    QString v = value.left(end);
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

// The record in a message: its first two values that are not empty.
QString recordName(const QStringList& values)
{
    // Example: {"", " Novák ", "Brno", …} gives "Novák, Brno". When every value is blank the
    // result is empty.
    QStringList shown;
    for (const QString& v : values) {
        if (!v.trimmed().isEmpty())
            shown.append(v.trimmed());
        if (shown.size() == 2)
            break;
    }
    return shown.join(QStringLiteral(", "));
}

} // namespace

// ---- CsvFile ---------------------------------------------------------------------------------

CsvFile::CsvFile(QString target, Encoding encoding)
    : Target_(std::move(target)), Encoding_(encoding)
{
}

CsvFile::~CsvFile()
{
    // File_ is set only between a successful Begin and Finish, and Finish resets it before
    // renaming. So this removes the temporary file only for an unfinished export and never touches
    // a target that was written.
    if (File_) {
        File_->close();
        std::remove(Temporary_.c_str());
    }
}

QString CsvFile::Failed(int code) const
{
    // Names the target, not the temporary file, so the message speaks of the file the user chose.
    return ui::fileErrorText(Target_, code);
}

QString CsvFile::Begin()
{
    // Beside the target, so that it can take the target's place in one step.
    const QFileInfo target(Target_);
    // The process id in the name keeps two running programs exporting to the same target from
    // sharing one temporary file. It also sits in the target's own folder, so the rename in Finish
    // stays within one file system.
    Temporary_ = QFile::encodeName(
                     target.absolutePath() + QStringLiteral("/.") + target.fileName() + u'.' +
                     QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".part"))
                     .toStdString();
    auto file =
        std::make_unique<AsciiFile>(AsciiFile::lineDeclaration("CSV", Temporary_, LineWidth));
    if (const int rc = file->create(); rc != 0)
        return Failed(rc);
    if (const int rc = file->open(openmode::Exclusive); rc != 0) {
        // File_ is not set yet, so the destructor would not remove the created file; it is removed
        // here.
        std::remove(Temporary_.c_str());
        return Failed(rc);
    }
    File_ = std::move(file);
    // First_ set again, so the byte-order mark goes before the first line added after this Begin
    // (the header).
    First_ = true;
    return {};
}

QString CsvFile::Add(const QStringList& values)
{
    QStringList cells;
    for (const QString& v : values)
        cells.append(quoted(v));
    const QString text = cells.join(u';');
    std::string line;
    if (Encoding_ == Encoding::Utf8) {
        line = text.toStdString();
        if (First_)
            line.insert(0, "\xEF\xBB\xBF");
    } else {
        QString missing;
        // Replaced_ grows by each character written as its nearest letter. A character with no
        // such letter goes into `missing`, and the line is refused before anything is written.
        line = cp1250::fromUnicodeNearest(text, Replaced_, missing);
        if (!missing.isEmpty())
            return QStringLiteral("Záznam „%1“ obsahuje znak „%2“, který kódování "
                                  "Windows-1250 nemá.|Exportujte v kódování UTF-8, nebo záznam "
                                  "opravte. Soubor nebyl zapsán.")
                .arg(recordName(values), missing);
    }
    // Cleared only after a line is accepted, so a refused first line still leaves the mark for the
    // next attempt.
    First_ = false;
    // Cleared first so that a shorter line keeps no bytes of the previous one in the buffer.
    File_->clearRecord();
    // The driver drops trailing spaces of the buffer; a quoted line never ends in one.
    line.copy(File_->record(), std::min<std::size_t>(line.size(), LineWidth));
    if (const int rc = File_->add(); rc != 0)
        return Failed(rc);
    return {};
}

QString CsvFile::Finish()
{
    // Flushing before the rename reports a write error while only the temporary file exists.
    if (const int rc = File_->flush(); rc != 0)
        return Failed(rc);
    File_->close();
    // Released before the rename so the destructor does not delete the file that now carries the
    // target's name.
    File_.reset();
    const QByteArray target = QFile::encodeName(Target_);
    if (std::rename(Temporary_.c_str(), target.constData()) != 0) {
        // errno is read right after rename, before remove can change it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        std::remove(Temporary_.c_str());
        return QStringLiteral("Soubor %1 nelze zapsat:|%2").arg(Target_, why);
    }
    return {};
}

QString csvNumber(const Decimal& value, int places)
{
    // Example: 1234.5 with places 2 is rounded to "1234.50", then the point becomes a comma:
    // "1234,50".
    return QString::fromStdString(value.rounded(places).toString(places)).replace(u'.', u',');
}

// ---- CsvExport -------------------------------------------------------------------------------

CsvExport::CsvExport(CsvExportTexts texts)
    : Texts_(std::move(texts)), Target_(inDocuments(Texts_.Target)), EncodingText_(Windows1250)
{
}

CsvExport::~CsvExport()
{
    // Qualified explicitly: in the base destructor the derived part is already gone, so only the
    // base Close runs and closes the walked file.
    CsvExport::Close();
}

void CsvExport::Close()
{
    // Walk_ is cleared so that a second Close does nothing. An override that does not call this
    // Close leaves the walked file open.
    if (Walk_)
        Walk_->Close();
    Walk_ = nullptr;
}

bool CsvExport::OpenWalk(FileManager& file, long long& total, QString& why)
{
    if (file.Open() != LevelOk)
        return false;
    // Set right after a successful Open, before the later checks, so a failing EnsureUsable or
    // setRecordOrder still gets the file closed by Close. After either manager failure `why` stays
    // empty.
    Walk_ = &file;
    if (file.EnsureUsable(2) != LevelOk)
        return false;
    if (const int rc = file.File().setRecordOrder(); rc != 0) {
        why = ui::fileErrorText(QString::fromStdString(file.File().name()), rc);
        return false;
    }
    total = file.File().records();
    return true;
}

bool CsvExport::ReadNext(QString& why)
{
    const int rc = Walk_->File().next();
    // RecordNotAvailable is the end of the walk: false with `why` left empty, which callers take
    // as done. Any other code is an error.
    if (rc != 0 && rc != RecordNotAvailable)
        why = ui::fileErrorText(QString::fromStdString(Walk_->File().name()), rc);
    return rc == 0;
}

void CsvExport::Choose(Window& w)
{
    // The dialog opens in the target's folder (the documents folder at first), proposing the
    // export's own name while the target still has the starting one.
    const QFileInfo target(inDocuments(Target_.trimmed()));
    // Example: a target whose name equals Texts_.Target ("Adresar.csv", any case) proposes
    // "adresar.csv" in the same folder. A name the user already chose, such as "klienti.csv", is
    // proposed as it stands. An empty target proposes the name in the documents folder.
    const QString initial = Target_.trimmed().isEmpty() ? inDocuments(Texts_.Proposed)
                            : target.fileName().compare(Texts_.Target, Qt::CaseInsensitive) == 0
                                ? target.dir().filePath(Texts_.Proposed)
                                : target.filePath();
    if (const auto chosen =
            chooseFile(DialogKind::FileSave, QStringLiteral("Vyberte umístění souboru"), initial,
                       QStringLiteral("Soubory CSV|*.csv *.CSV"));
        chosen && !chosen->isEmpty()) {
        Target_ = *chosen;
        // Target_ is bound to the field through use(), so the field is redisplayed to show the new
        // value.
        w.display(TargetField);
    }
}

void CsvExport::Run()
{
    WindowDesc d(WindowKind::MdiChild, Texts_.Caption);
    d.help(Texts_.Help).named(Texts_.Procedure);
    d.entry(TargetField, QStringLiteral("Exportovat do:"), QStringLiteral("@s255")).use(Target_);
    d.button(ChooseButton, QStringLiteral("..."))
        .withTip(QStringLiteral("Vyberte umístění souboru"));
    d.dropList(EncodingList, QStringLiteral("Kódování:"), {Windows1250, Utf8}).use(EncodingText_);
    DeclareOwn(d);
    // The four advice texts get ids FirstText to FirstText+3, below the derived class's own
    // controls from FirstOwnControl.
    int id = FirstText;
    for (const QString& line : {QStringLiteral("Zkontrolujte správné umístění souboru a stiskněte"),
                                QStringLiteral("\"Start\" pro zahájení exportu."),
                                QStringLiteral("Tato operace může trvat i několik minut"),
                                QStringLiteral("v závislosti na rychlosti počítače a objemu dat.")})
        d.staticText(id++, line);
    d.progress(ProgressBar);
    d.button(StartButton, QStringLiteral("Start")).isDefault();
    d.button(StornoButton, QStringLiteral("Storno"));
    d.button(HelpButton, QStringLiteral("Nápověda"));

    Window w(d);
    w.open();
    while (w.next()) {
        // Only accepted controls are handled here; Export takes events itself while it runs.
        if (w.event() != EvAccepted)
            continue;
        if (w.field() == ChooseButton) {
            Choose(w);
        } else if (w.field() == StornoButton) {
            w.close();
        } else if (w.field() == HelpButton) {
            w.help();
        } else if (w.field() == StartButton && w.acceptAll()) {
            // Every value is taken: the export reads the dialog's choices.
            if (Export(w))
                w.close();
        }
    }
}

QString CsvExport::Write(const QString& target, CsvFile::Encoding encoding)
{
    long long total = 0;
    QString why;
    // Open and the writing happen in the same order as in Export, but without events or a progress
    // bar.
    if (!Open(total, why)) {
        Close();
        // A failure the file manager already told the user about still gets a text here, so the
        // caller always sees that nothing was written.
        return why.isEmpty() ? QStringLiteral("Export nelze provést.") : why;
    }
    CsvFile file(target, encoding);
    why = file.Begin();
    if (why.isEmpty())
        why = file.Add(Texts_.Header);
    // The loop stops at the first non-empty `why`, so a failed Add ends it. The CsvFile destructor
    // then removes the temporary file.
    while (why.isEmpty()) {
        const std::optional<QStringList> values = Next(why);
        if (!values) {
            // Finish runs only when Next ended without an error.
            if (why.isEmpty())
                why = file.Finish();
            break;
        }
        why = file.Add(*values);
    }
    Close();
    Replaced_ = file.replaced();
    return why;
}

bool CsvExport::Export(Window& w)
{
    const QString target = Target_.trimmed();
    if (target.isEmpty()) {
        message(QStringLiteral("Zadejte soubor, do kterého se má exportovat."), ErrorCaption,
                QStringLiteral("STOP.ICO"));
        w.select(TargetField);
        return false;
    }
    long long total = 0;
    QString why;
    const bool opened = Open(total, why);
    // Open failed with a reason: `file` stays empty, the steps that follow skip writing because
    // `why` is set, and the message is shown at the end.
    if (!opened && why.isEmpty()) { // told already
        Close();
        return false;
    }
    std::optional<CsvFile> file;
    if (opened) {
        file.emplace(target, EncodingText_ == Utf8 ? CsvFile::Encoding::Utf8
                                                   : CsvFile::Encoding::Windows1250);
        why = file->Begin();
    }
    if (why.isEmpty())
        why = file->Add(Texts_.Header);
    // The controls are disabled so the target and encoding cannot change while the file is
    // written; they are enabled again after the loop.
    for (int c : {int(TargetField), int(ChooseButton), int(EncodingList), int(StartButton)})
        w.disable(c);
    w.setProp(ProgressBar, Prop::Progress, QStringLiteral("0"));

    Replaced_ = 0;
    long long written = 0;
    bool done = false, stopped = false;
    // The first EvWork is posted only when the file began and the header was written; otherwise
    // the loop never runs.
    if (why.isEmpty())
        w.post(EvWork);
    while (why.isEmpty() && !done && !stopped && w.next()) {
        const int event = w.event();
        // Closing the window, or the application shutting down, stops the export just as "Storno"
        // does.
        if (event == EvCloseWindow || event == EvCloseDown ||
            (event == EvAccepted && w.field() == StornoButton)) {
            stopped = true;
        } else if (event == EvAccepted && w.field() == HelpButton) {
            w.help();
        } else if (event == EvWork) {
            QElapsedTimer clock;
            clock.start();
            for (int n = 0; n < Batch && clock.elapsed() < BatchMs && why.isEmpty(); ++n) {
                const std::optional<QStringList> values = Next(why);
                if (!values) {
                    // done only when Next ended without an error; an error leaves done false and
                    // `why` set.
                    done = why.isEmpty();
                    break;
                }
                why = file->Add(*values);
                ++written;
            }
            // Example: 450 of 1000 records gives 45. The value is capped at 100, and when the
            // total is unknown (0) the bar stays where it is.
            if (total > 0)
                w.setProp(ProgressBar, Prop::Progress,
                          QString::number(std::min<long long>(100, written * 100 / total)));
            if (!done)
                w.post(EvWork);
        }
    }
    // The source is closed before Finish, so it is closed whether the export finished, failed or
    // was stopped.
    Close();
    if (done && why.isEmpty())
        why = file->Finish();
    if (file)
        Replaced_ = file->replaced();
    // After Finish File_ is already empty, so only an unfinished temporary file is deleted here.
    file.reset(); // an unfinished file goes
    // The loop may have ended because the window closed, so the controls are enabled again only
    // while it is open.
    if (w.isOpen()) {
        for (int c : {int(TargetField), int(ChooseButton), int(EncodingList), int(StartButton)})
            w.enable(c);
        w.setProp(ProgressBar, Prop::Progress, QStringLiteral("0"));
    }
    if (!why.isEmpty()) {
        message(why, ErrorCaption, QStringLiteral("STOP.ICO"));
        return false;
    }
    // No error and not done means the user stopped the export.
    if (!done) {
        message(QStringLiteral("Export byl přerušen, soubor nebyl zapsán."), Texts_.Caption,
                QStringLiteral("inform.ico"));
        return false;
    }
    // Set to 100 because the last batch's value may be lower, for example when the total was
    // unknown.
    w.setProp(ProgressBar, Prop::Progress, QStringLiteral("100"));
    QString said = QStringLiteral("Export byl dokončen.|Záznamů: %1|Soubor: %2")
                       .arg(QString::number(written),
                            QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()));
    if (Replaced_ > 0)
        said += QStringLiteral("|Znaků nahrazených nejbližším písmenem (Windows-1250 je nemá): ") +
                QString::number(Replaced_);
    message(said, QStringLiteral("Hotovo"), QStringLiteral("inform.ico"));
    // True makes Run close the dialog; every false keeps it open for another attempt.
    return true;
}

} // namespace tvx::master
