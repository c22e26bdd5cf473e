// repair: checks the record files of a data directory, rebuilds their keys, or describes the
// declarations the program keeps its files in.
//
//   repair DIR              check every record file of DIR, one line per file
//   repair --rebuild DIR    rebuild the keys of every file and pack it, then check it
//   repair --describe       print every declaration
//   --after PID             first wait (up to two minutes) until process PID has ended: the
//                           program starts the repair this way and then ends, closing its files
//
// Before checking, a restore or year transfer that died half-way is put back as it was, and a
// file an earlier version wrote in an earlier layout is upgraded.
//
// Exit status: 0 when every file is sound, 1 when any is not, 2 for a wrong command line.

#include "dict/FileCheck.h"
#include "maint/LayoutUpgrade.h"
#include "maint/Recovery.h"
#include "runtime/files/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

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

// True while process `pid` runs; a process that has ended but is not yet reaped counts as
// ended.
bool running(long long pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')'); // the name may hold blanks and brackets
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

// Waits until process `pid` has ended, or the time is up.
void waitForEnd(long long pid)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < until && running(pid))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

int usage()
{
    std::fputs("použití: repair [--rebuild] [--after PID] ADRESÁŘ | repair --describe\n", stderr);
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
    if (const qsizetype after = args.indexOf(QStringLiteral("--after")); after >= 0) {
        bool number = false;
        const long long pid = args.value(after + 1).toLongLong(&number);
        if (!number || pid <= 0)
            return usage();
        args.remove(after, 2);
        waitForEnd(pid);
    }
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return usage();
    const QString dir = args.first();
    if (!QDir(dir).exists()) {
        std::fprintf(stderr, "repair: %s není adresář\n", qPrintable(dir));
        return 2;
    }

    // A restore or year transfer that died half-way is finished first (put back as it was), so
    // that the files checked are those of one complete state.
    const QString unfinished = tvx::maint::recoverInterruptedWork(dir);
    bool sound = unfinished.isEmpty();
    if (!sound)
        std::fprintf(stderr, "repair: přerušenou obnovu nebo převod dat nelze dokončit: %s\n",
                     qPrintable(unfinished));
    // Files an earlier version wrote in an earlier layout are brought to the current one.
    else if (const QString failed = tvx::maint::upgradeRecordFiles(dir); !failed.isEmpty())
        std::fprintf(stderr, "repair: soubor nelze převést do nového tvaru: %s\n",
                     qPrintable(failed));
    for (const tvx::dict::FileReport& r : tvx::dict::checkDirectory(dir, rebuild)) {
        print(tvx::dict::formatReport(r) + QLatin1Char('\n'));
        sound = sound && r.sound;
    }
    return sound ? 0 : 1;
}
