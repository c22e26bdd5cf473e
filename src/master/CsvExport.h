#pragma once
// The export of records to a comma-separated text file for other programs (spreadsheets,
// mail merges): the dialog with the target file, its encoding, a progress bar, "Start" and
// "Storno", and the writing itself.
//
// The file is what a Czech spreadsheet opens directly: a header line of column names, then
// one line per record. Every value is written without trailing spaces and wrapped in double
// quotes, a quote inside a value doubled, values separated by semicolons (the list separator
// of Czech spreadsheets, where the comma is the decimal one), lines ended by CR LF; a line
// break inside a value stays inside its quotes. The file is Windows-1250 unless the user
// chooses UTF-8, which starts with a byte-order mark so that spreadsheets recognise it.
// Windows-1250 has no code for some letters: those with a nearest letter are written so
// ("ñ" as "n") and counted in the final message; a character without one (a Chinese letter)
// stops the export with a message naming the record, since it would come out as '?'.
//
// The target starts as the proposed name in the user's documents folder, and the final
// message shows the whole path of the file written.
//
// The lines go to a temporary file beside the target, which replaces the target only when
// every line was written: a failed write or "Storno" leaves no half-written file and an
// earlier export of the same name as it was.
//
// An export derives from CsvExport and supplies the records:
//
//     class AddressExport : public CsvExport {
//         bool Open() override;             // open the files, count the records
//         std::optional<QStringList> Next() override;  // the next record's values
//         void Close() override;
//     };
//
// Construct and run on the procedure's thread.

#include "data/FileManager.h"
#include "runtime/files/AsciiFile.h"
#include "runtime/values/Decimal.h"
#include "runtime/window/Window.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

namespace tvx::master {

// What a dialog says and proposes.
struct CsvExportTexts {
    QString Procedure; // names the window's stored place and the help topic's procedure
    QString Caption;   // "Export adresáře"
    QString Help;      // help topic ("Export_Adresy_To_CSV.htm")
    QString Target;    // the target file's name at the start ("Adresar.csv")
    QString Proposed;  // the name the file dialog proposes ("adresar.csv")
    QStringList Header;
};

// The file being written: lines go to a temporary file beside the target, which takes the
// target's place in Finish. Destroyed unfinished (a failure, "Storno") it removes the
// temporary file.
class CsvFile {
public:
    enum class Encoding { Windows1250, Utf8 };

    CsvFile(QString target, Encoding encoding);
    ~CsvFile();
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    // Each returns an empty text when it succeeded, otherwise the Czech message saying why.
    QString Begin();
    QString Add(const QStringList& values);
    QString Finish();
    // Characters written as their nearest letters so far (Windows-1250 only).
    int replaced() const { return Replaced_; }

private:
    QString Failed(int code) const;

    QString Target_;
    std::string Temporary_;
    Encoding Encoding_;
    std::unique_ptr<AsciiFile> File_;
    bool First_ = true;
    int Replaced_ = 0;
};

// A number as a Czech spreadsheet reads it: a decimal comma, no grouping ("-1234,50").
QString csvNumber(const Decimal& value, int places);

class CsvExport {
public:
    explicit CsvExport(CsvExportTexts texts);
    virtual ~CsvExport();
    CsvExport(const CsvExport&) = delete;
    CsvExport& operator=(const CsvExport&) = delete;

    // Opens the dialog and runs it until it closes: "Start" exports and closes the dialog
    // once the file is written; "Storno" closes it, or during an export stops the export.
    void Run();
    // The export without the dialog: every record into `target`. An empty text when the file
    // was written, otherwise the Czech message saying why not (and no file is left).
    QString Write(const QString& target, CsvFile::Encoding encoding);
    // Characters the last export wrote as their nearest letters.
    int replaced() const { return Replaced_; }

protected:
    // Opens what the export reads and gives the number of records for the bar (0 when not
    // known). False stops the export: `why` says why, or is left empty when the file manager
    // has told the user already.
    virtual bool Open(long long& total, QString& why) = 0;
    // The next record's values in the header's order; nullopt at the end, or after a read
    // error, which is put into `why`.
    virtual std::optional<QStringList> Next(QString& why) = 0;
    // Closes what Open opened; the base closes the walked file.
    virtual void Close();
    // Controls of the dialog's own above the advice texts (the warehouse choice), with ids
    // from FirstOwnControl.
    virtual void DeclareOwn(win::WindowDesc&) {}

    // For exports that walk one record file in record order. Opens `file` (whose manager
    // reports its own failures) and gives its number of records; false stops the export.
    // Close (or the end of the export object) closes it.
    bool OpenWalk(FileManager& file, long long& total, QString& why);
    // Reads the walk's next record; false at the end, or after a read error put into `why`.
    bool ReadNext(QString& why);

    enum Control : int {
        TargetField = 1,
        ChooseButton,
        EncodingList,
        ProgressBar,
        StartButton,
        StornoButton,
        HelpButton,
        FirstText = 10,
        FirstOwnControl = 100,
    };

private:
    void Choose(win::Window& w);
    // Runs the export, taking the window's events between batches of records so that
    // "Storno" can stop it; true when the file was written.
    bool Export(win::Window& w);

    CsvExportTexts Texts_;
    FileManager* Walk_ = nullptr;
    QString Target_;
    QString EncodingText_;
    int Replaced_ = 0;
};

} // namespace tvx::master
