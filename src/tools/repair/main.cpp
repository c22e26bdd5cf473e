// repair: checks the record files of a data directory, rebuilds their keys, or describes the
// declarations the program keeps its files in.
//
//   repair DIR              check every record file of DIR, one line per file
//   repair --rebuild DIR    rebuild the keys of every file and pack it, then check it
//   repair --describe       print every declaration
//
// Exit status: 0 when every file is sound, 1 when any is not, 2 for a wrong command line.

#include "dict/FileCheck.h"
#include "maint/Recovery.h"
#include "runtime/files/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

namespace {

void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

// The texts of the runtime's error codes, in the administrator's language.
void installCzechTexts()
{
    tvx::fileerrors::installTexts({
        {2, QStringLiteral("Soubor nenalezen")},
        {3, QStringLiteral("Cesta nebyla nalezena")},
        {4, QStringLiteral("Příliš mnoho otevřených souborů")},
        {5, QStringLiteral("Přístup odepřen")},
        {32, QStringLiteral("Soubor je již uzamčen")},
        {33, QStringLiteral("Záznam není přístupný")},
        {35, QStringLiteral("Záznam nebyl nalezen")},
        {36, QStringLiteral("Poškozený datový soubor")},
        {37, QStringLiteral("Soubor není otevřen")},
        {40, QStringLiteral("Vytvářím duplicitní klíč")},
        {43, QStringLiteral("Záznam drží jiná stanice")},
        {46, QStringLiteral("Indexy souboru musí být rekonstruovány")},
        {47, QStringLiteral("Soubor neodpovídá deklaraci")},
        {52, QStringLiteral("Soubor je již otevřen")},
        {54, QStringLiteral("Soubor nelze vytvořit")},
        {56, QStringLiteral("Transakce již probíhá")},
        {63, QStringLiteral("Vyžadován exklusivní přístup")},
        {64, QStringLiteral("Chyba sdílení")},
        {80, QStringLiteral("Funkce není podporována")},
        {89, QStringLiteral("Záznam byl již změněn jinou stanicí")},
        {90, QStringLiteral("Chyba souborového systému")},
        {92, QStringLiteral("Probíhá reindexace")},
        {93, QStringLiteral("Reindexace stornována")},
    });
}

int usage()
{
    std::fputs("použití: repair [--rebuild] ADRESÁŘ | repair --describe\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    installCzechTexts();

    if (args == QStringList{QStringLiteral("--describe")}) {
        print(tvx::dict::describeDictionary());
        return 0;
    }
    const bool rebuild = args.removeAll(QStringLiteral("--rebuild")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return usage();
    const QString dir = args.first();
    if (!QDir(dir).exists()) {
        std::fprintf(stderr, "repair: %s není adresář\n", qPrintable(dir));
        return 2;
    }

    // A restore or year transfer that died half-way is finished first (put back as it was), so
    // that the files checked are those of one complete state.
    bool sound = tvx::maint::recoverInterruptedWork(dir);
    if (!sound)
        std::fprintf(stderr, "repair: přerušenou obnovu nebo převod dat nelze vrátit\n");
    for (const tvx::dict::FileReport& r : tvx::dict::checkDirectory(dir, rebuild)) {
        print(tvx::dict::formatReport(r) + QLatin1Char('\n'));
        sound = sound && r.sound;
    }
    return sound ? 0 : 1;
}
