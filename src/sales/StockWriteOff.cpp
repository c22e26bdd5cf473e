/*
 * Writes one invoice item off stock. It first looks up the category, card and customer by name,
 * outside any transaction. It then opens the three files it writes through WriteOffFiles and puts
 * them in one Transaction. In that transaction it lowers the card, inserts the issue and inserts
 * the issue's line, in this order, rolling back at any failure. earlierWriteOff scans the issues
 * and their lines to find an earlier write-off of the same item, and writeOffItem wraps both in
 * the user's questions and messages.
 */
#include "sales/StockWriteOff.h"

#include "data/FileRegistry.h"
#include "runtime/files/Errors.h"
#include "runtime/files/Transaction.h"
#include "runtime/values/Date.h"
#include "runtime/window/Buttons.h"
#include "runtime/window/Dialogs.h"
#include "stock/StockMovement.h"
#include "ui/CheckFileError.h"

#include <optional>

namespace tvx::sales {

namespace {

using dict::FileId;

// The files a write-off writes, opened on the calling thread for as long as it lives.
class WriteOffFiles {
public:
    // Opens the files in the listed order and stops at the first one that fails, remembering which
    // it was. Files opened before the failure are in Opened_, so the destructor still closes them.
    WriteOffFiles()
    {
        for (FileId id : {FileId::SOU2_DAT, FileId::SKL_OUT, FileId::POL_OUT}) {
            FileManager& fm = fileManager(id);
            if (fm.OpenQuiet() != LevelOk || fm.EnsureUsable(2) != LevelOk) {
                Failed_ = id;
                Error_ = fileerrors::code();
                return;
            }
            Opened_.push_back(&fm);
        }
    }
    // Closes only the files that did open.
    ~WriteOffFiles()
    {
        for (FileManager* fm : Opened_)
            fm->Close();
    }
    WriteOffFiles(const WriteOffFiles&) = delete;
    WriteOffFiles& operator=(const WriteOffFiles&) = delete;

    // The file that could not be opened, with its error.
    std::optional<FileId> failed() const { return Failed_; }
    // The error code is captured right after the failing call, because later runtime calls may
    // change fileerrors::code().
    int error() const { return Error_; }

private:
    std::vector<FileManager*> Opened_;
    std::optional<FileId> Failed_;
    int Error_ = 0;
};

QString diskName(FileId id)
{
    return QString::fromStdString(dict::currentDiskName(id));
}

// An error of 0 means the caller has no code of its own, so the runtime's current one is used. For
// example, failure(SKL_OUT, 0) after a failed t.add reports whatever fileerrors::code() holds at
// that moment.
WriteOff failure(FileId id, int error)
{
    WriteOff w;
    w.Result = WriteOff::Failed;
    w.FileName = diskName(id);
    w.Error = error != 0 ? error : fileerrors::code();
    return w;
}

// The code field of the first record of `file` whose `field` is `value`; 0 when none.
long long codeOf(FileId file, const char* field, const QString& value, bool& failed)
{
    // `failed` only accumulates: once true, it stays true across calls, so one flag can gather the
    // outcome of several lookups.
    bool readFailed = false;
    const auto r = firstRecordWhere(file, field, value, &readFailed);
    failed = failed || readFailed;
    // A missing record yields 0, and callers read 0 as not found.
    return r ? r->record()["KOD"].toInt() : 0;
}

// The issue: the next number of the automatic numbering, the customer, today, the invoice.
int addIssue(FileManager& issues, long long customer, const dict::Record& fak)
{
    // The fields are set on the freshly primed buffer, and the level of InsertQuiet is returned
    // unchanged.
    if (issues.PrimeNewRecord() != LevelOk)
        return LevelReported;
    const dict::Record sot(issues.Decl(), issues.Buffer());
    // The invoice number is stored as the text of its integer, e.g. 2600012 as "2600012", which is
    // the same form earlierWriteOff compares against. Any field that refuses its value stops the
    // insert with LevelReported.
    if (sot["ODBERATEL"].setInt(customer) != dict::FieldStatus::Ok ||
        sot["PRIJATO"].setInt(date::today()) != dict::FieldStatus::Ok ||
        sot["CISLO_FAKTURY"].setText(QString::number(fak["CISLO"].toInt())) !=
            dict::FieldStatus::Ok ||
        sot["VYSTAVIL"].setText(fak["VYSTAVIL"].toText()) != dict::FieldStatus::Ok)
        return LevelReported;
    return issues.InsertQuiet();
}

// The issue's only line: the card and quantity, with the item's serial number and warranty.
int addLine(FileManager& lines, long long issue, long long card, const dict::Record& pol)
{
    if (lines.PrimeNewRecord() != LevelOk)
        return LevelReported;
    dict::Record pot(lines.Decl(), lines.Buffer());
    // The line is tied to its issue through KOD, the number the issue insert produced.
    if (pot["KOD"].setInt(issue) != dict::FieldStatus::Ok ||
        pot["SOUCASTKA"].setInt(card) != dict::FieldStatus::Ok ||
        pot["MNOZSTVI"].setDecimal(pol["MNOZSTVI"].toDecimal()) != dict::FieldStatus::Ok ||
        pot["SERIAL_NO"].setText(pol["SERIAL_NO"].toText()) != dict::FieldStatus::Ok ||
        pot["ZARUKA"].setText(pol["ZARUKA"].toText()) != dict::FieldStatus::Ok)
        return LevelReported;
    return lines.InsertQuiet();
}

} // namespace

WriteOff writeOffStock(const dict::Record& fak, const dict::Record& pol)
{
    bool failed = false;
    const long long category =
        codeOf(FileId::KAT_DAT, "KATEGORIE", pol["NOVA_KATEGORIE"].toText(), failed);
    const long long card = codeOf(FileId::SOU2_DAT, "NAZEV", pol["NOVY_NAZEV"].toText(), failed);
    const long long customer = codeOf(FileId::ADR_DAT, "NAZEV", fak["ODBERATEL"].toText(), failed);
    // All three lookups finish before any file is opened for writing, so an unknown name returns
    // NotFound with nothing touched.
    if (category == 0 || card == 0 || customer == 0) {
        WriteOff w;
        w.Result = WriteOff::NotFound;
        return w;
    }

    // The files stay open until the function returns, which covers every early return below,
    // including those after the transaction has begun.
    const WriteOffFiles files;
    if (files.failed())
        return failure(*files.failed(), files.error());
    FileManager& cards = fileManager(FileId::SOU2_DAT);
    FileManager& issues = fileManager(FileId::SKL_OUT);
    FileManager& lines = fileManager(FileId::POL_OUT);
    Transaction t;
    // Adding any of the three files can fail, and that failure is reported against the issue file.
    for (FileManager* fm : {&cards, &issues, &lines})
        if (t.add(&fm->File()) != 0)
            return failure(FileId::SKL_OUT, 0);
    // A failed begin has written nothing, so it is reported without a rollback.
    if (const int rc = t.begin(5); rc != 0)
        return failure(FileId::SKL_OUT, rc);

    // The card is lowered inside the transaction, so the quantity check sees the card as it is
    // read after begin.
    const stock::StockMove move = stock::issueStock(cards.File(), static_cast<std::int32_t>(card),
                                                    pol["MNOZSTVI"].toDecimal());
    // Too little stock is not a file error. It gets its own outcome, so the user sees a stock
    // message rather than a file error text.
    if (move.Outcome == stock::StockMove::BelowZero) {
        (void)t.rollback();
        WriteOff w;
        w.Result = WriteOff::Insufficient;
        return w;
    }
    if (!move.ok()) {
        (void)t.rollback();
        return failure(FileId::SOU2_DAT, move.FileError);
    }
    if (addIssue(issues, customer, fak) != LevelOk) {
        // The code is read before the rollback, which could replace it.
        const int error = fileerrors::code();
        (void)t.rollback();
        return failure(FileId::SKL_OUT, error);
    }
    // After InsertQuiet the buffer holds the inserted issue, so its KOD is the number the
    // numbering gave it.
    const long long issue = dict::Record(issues.Decl(), issues.Buffer())["KOD"].toInt();
    if (addLine(lines, issue, card, pol) != LevelOk) {
        const int error = fileerrors::code();
        (void)t.rollback();
        return failure(FileId::POL_OUT, error);
    }
    // The commit's own code is reported, with no rollback after it.
    if (const int rc = t.commit(); rc != 0)
        return failure(FileId::SKL_OUT, rc);
    // A default WriteOff has Result Done, so only the issue number needs setting.
    WriteOff w;
    w.Issue = issue;
    return w;
}

long long earlierWriteOff(const dict::Record& fak, const dict::Record& pol)
{
    // Opens both files itself and saves their states, so a caller browsing them finds them where
    // it left them. Every path after both opens restores the states and closes the files.
    bool failed = false;
    const long long card = codeOf(FileId::SOU2_DAT, "NAZEV", pol["NOVY_NAZEV"].toText(), failed);
    if (card == 0)
        return 0;
    // This is the same text form addIssue writes, and CISLO_FAKTURY is trimmed before the
    // comparison.
    const QString invoice = QString::number(fak["CISLO"].toInt());
    const Decimal quantity = pol["MNOZSTVI"].toDecimal();
    FileManager& issues = fileManager(FileId::SKL_OUT);
    FileManager& lines = fileManager(FileId::POL_OUT);
    if (issues.OpenQuiet() != LevelOk)
        return 0;
    if (lines.OpenQuiet() != LevelOk) {
        issues.Close();
        return 0;
    }
    int issueState = issues.SaveFileState();
    int lineState = lines.SaveFileState();
    long long found = 0;
    const dict::Record sot(issues.Decl(), issues.Buffer());
    dict::Record pot(lines.Decl(), lines.Buffer());
    const int byIssue = dict::keyIndex(lines.Decl(), "KeyKod");
    // Scans every issue in record order. For each issue of this invoice, it positions the lines at
    // that issue number by key KeyKod and reads lines while their KOD still matches.
    if (issues.EnsureUsable(2) == LevelOk && lines.EnsureUsable(2) == LevelOk &&
        issues.File().setRecordOrder() == 0) {
        while (issues.File().next() == 0) {
            if (sot["CISLO_FAKTURY"].toText().trimmed() != invoice)
                continue;
            const long long number = sot["KOD"].toInt();
            pot.clear();
            (void)pot["KOD"].setInt(number);
            // A failed positioning ends the whole scan, keeping whatever was found before it.
            if (lines.File().setFromRecord(byIssue) != 0)
                break;
            // A line matches only when both its card and its quantity equal the item's. The last
            // matching issue in record order is the one returned.
            while (lines.File().next() == 0 && pot["KOD"].toInt() == number)
                if (pot["SOUCASTKA"].toInt() == card && pot["MNOZSTVI"].toDecimal() == quantity)
                    found = number;
        }
    }
    lines.RestoreFileState(lineState);
    issues.RestoreFileState(issueState);
    lines.Close();
    issues.Close();
    return found;
}

void writeOffItem(const dict::Record& fak, const RecordCopy& item)
{
    const dict::Record pol = item.record();
    const QString caption = QStringLiteral("Potvrzení");
    const QString question = QStringLiteral("QUESTION.ICO");
    // The two cases ask different questions. With an earlier issue it is a Yes/No box defaulting
    // to No; otherwise it is an OK/Storno box, where OK is button 1.
    if (const long long earlier = earlierWriteOff(fak, pol)) {
        if (win::message(QStringLiteral("Položka již byla odepsána výdejkou č. %1. Odepsat znovu?")
                             .arg(earlier),
                         caption, question, ButtonYes | ButtonNo, ButtonNo) != ButtonYes)
            return;
    } else if (win::message(QStringLiteral("Chcete vybranou položku odečíst ze skladu?|"
                                           "            Stiskněte OK pro pokračování."),
                            caption, question, QStringLiteral("&OK|&Storno")) != 1) {
        return;
    }
    const WriteOff w = writeOffStock(fak, pol);
    const QString error = QStringLiteral("Chyba");
    const QString stop = QStringLiteral("STOP.ICO");
    // Every outcome ends in exactly one message; only Failed shows the runtime's file error text.
    switch (w.Result) {
    case WriteOff::NotFound:
        win::message(QStringLiteral("Nelze vytvořit výdejku nebo odepsat zboží ze skladu - nebyla "
                                    "nalezena příslušná skladová karta!"),
                     error, stop);
        return;
    case WriteOff::Insufficient:
        win::message(QStringLiteral("Na skladové kartě není dostatečné množství pro odepsání!"),
                     error, stop);
        return;
    case WriteOff::Failed:
        win::message(ui::fileErrorText(w.FileName, w.Error), QStringLiteral("Chyba!"), stop);
        return;
    case WriteOff::Done:
        win::message(QStringLiteral("Výdejka byla úspěšně vytvořena, požadované množství bylo "
                                    "odepsáno ze skladu."),
                     QStringLiteral("Hotovo"), QStringLiteral("inform.ico"));
        return;
    }
}

} // namespace tvx::sales
