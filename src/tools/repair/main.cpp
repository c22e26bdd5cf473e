// repair: checks the record files of a data directory, rebuilds their keys, or describes the
// declarations the program keeps its files in.
//
//   repair DIR              check every record file of DIR, one line per file
//   repair --rebuild DIR    rebuild the keys of every file and pack it, then check it
//   repair --describe       print every declaration
//
// Exit status: 0 when every file is sound, 1 when any is not, 2 for a wrong command line.

#include "dict/FileCheck.h"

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

int usage()
{
    std::fputs("usage: repair [--rebuild] DIR | repair --describe\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    if (args == QStringList{QStringLiteral("--describe")}) {
        print(tvx::dict::describeDictionary());
        return 0;
    }
    const bool rebuild = args.removeAll(QStringLiteral("--rebuild")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return usage();
    const QString dir = args.first();
    if (!QDir(dir).exists()) {
        std::fprintf(stderr, "repair: %s is not a directory\n", qPrintable(dir));
        return 2;
    }

    bool sound = true;
    for (const tvx::dict::FileReport& r : tvx::dict::checkDirectory(dir, rebuild)) {
        print(tvx::dict::formatReport(r) + QLatin1Char('\n'));
        sound = sound && r.sound;
    }
    return sound ? 0 : 1;
}
