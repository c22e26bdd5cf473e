// The print choice of an issue: its four delivery notes and the print options.
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "print/PrintChoice.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Picture.h"
#include "stock/Dodaci_list.h"
#include "stock/StockIssues.h"

#include <QDir>

namespace tvx::stock {

namespace {

using dict::FileId;

// The issue in the SKL_OUT buffer (the list's highlighted one).
IssueHeader currentIssue()
{
    FileManager& fm = fileManager(FileId::SKL_OUT);
    const dict::Record r(fm.Decl(), fm.Buffer());
    IssueHeader h;
    h.Number = static_cast<std::int32_t>(r["KOD"].toInt());
    h.Shown = Picture::cached(QStringLiteral("@N02"))->format(Decimal(glo().Ucetni_rok.get())) +
              Picture::cached(QStringLiteral("@P#####P"))->format(Decimal(h.Number));
    h.Customer = r["ODBERATEL"].toInt();
    h.Day = static_cast<std::int32_t>(r["PRIJATO"].toInt());
    h.Invoice = r["CISLO_FAKTURY"].toText().trimmed();
    h.IssuedBy = r["VYSTAVIL"].toText().trimmed();
    h.Note = r["POZNÁMKA"].toText();
    return h;
}

void printNote(Dodaci_list::Kind kind, const IssueHeader& issue)
{
    Dodaci_list note(kind, issue);
    // The WMF files are named after the issue, in the data directory.
    note.Options = print::PrintChoice::options(
        QDir::current().absoluteFilePath(QStringLiteral("VYD_") + issue.Shown));
    note.Run();
}

} // namespace

int PrintSklad_out()
{
    const IssueHeader issue = currentIssue();
    print::PrintChoice choice(QStringLiteral("PrintSklad_out"), QStringLiteral("Tisk.htm"));
    const std::pair<const char16_t*, Dodaci_list::Kind> notes[] = {
        {u"Dodací list s cenou", Dodaci_list::WithPrices},
        {u"Dodací list bez ceny", Dodaci_list::WithoutPrices},
        {u"Dodací list bez ceny německy", Dodaci_list::GermanWithoutPrices},
        {u"Dodací list s cenou německy", Dodaci_list::GermanWithPrices},
    };
    for (const auto& [text, kind] : notes)
        choice.report(QString::fromUtf16(text), [kind, issue] { printNote(kind, issue); });
    return choice.Run();
}

} // namespace tvx::stock
