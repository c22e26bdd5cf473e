// The print choice of a calculation part: the component report of the part and the price
// offer of the product, with the print options every print choice of the program shares.
#include "calc/Calculations.h"
#include "calc/Nabidka.h"
#include "calc/Rozpiska_soucastek.h"
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "print/PrintChoice.h"
#include "runtime/window/Dialogs.h"

namespace tvx::calc {

namespace {

using dict::FileId;

QString textOf(FileId file, const char* name)
{
    FileManager& fm = fileManager(file);
    return dict::Record(fm.Decl(), fm.Buffer())[name].toText().trimmed();
}

// The part's items with prices and stock; the WMF files go where the user chooses.
void printComponents(long long part, const QString& product, const QString& partName)
{
    QString wmfBase;
    if (print::PrintChoice::toWmf()) {
        const auto base =
            win::chooseFile(win::DialogKind::FileSave, QStringLiteral("Tisk do souboru WMF"), {},
                            QStringLiteral("Soubory WMF|*.wmf"));
        if (!base || base->trimmed().isEmpty())
            return;
        wmfBase = base->trimmed();
        if (wmfBase.endsWith(QStringLiteral(".wmf"), Qt::CaseInsensitive))
            wmfBase.chop(4);
    }
    Rozpiska_soucastek report(part, product, partName);
    report.Options = print::PrintChoice::options(wmfBase);
    report.Run();
}

} // namespace

int PrintKALKUL()
{
    // The part and its calculation as the calling form has them.
    const long long part = textOf(FileId::KALKPART, "KOD").toLongLong();
    const QString partName = textOf(FileId::KALKPART, "NAZEV");
    const long long calculation = textOf(FileId::KAL_DAT, "CISLO").toLongLong();
    const QString product = textOf(FileId::KAL_DAT, "NÁZEV");

    print::PrintChoice choice(QStringLiteral("PrintKALKUL"), QStringLiteral("PrintKALKUL.htm"));
    choice.report(
        QStringLiteral("Rozpiska součástek"), [=] { printComponents(part, product, partName); },
        QStringLiteral("Tisk položek součásti s cenami a stavem skladu"));
    choice.report(
        QStringLiteral("Nabídka"), [calculation] { NabidkaKalkulace(calculation); },
        QStringLiteral("Cenová nabídka výrobku odběrateli z adresáře"));
    return choice.Run();
}

} // namespace tvx::calc
