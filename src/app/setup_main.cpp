// tarvenix-setup [--demo] DIR: prepares a data directory for the program.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: tarvenix-setup [--demo] DIR\n", stderr);
    return 2;
}

// Creates the marker that tells the program's first start to set up its administrator.
bool writeInstallMarker(const QDir& dir)
{
    QFile marker(dir.filePath(QStringLiteral("INSTALL.LOG")));
    if (marker.exists())
        return true;
    if (!marker.open(QIODevice::WriteOnly))
        return false;
    marker.write("TARVENIX installation\n");
    return marker.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return usage();

    const QString path = args.first();
    if (QFileInfo(path).exists() && !QFileInfo(path).isDir()) {
        std::fprintf(stderr, "tarvenix-setup: %s exists and is not a directory\n",
                     qPrintable(path));
        return 1;
    }
    QDir dir(path);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "tarvenix-setup: cannot create %s\n", qPrintable(path));
        return 1;
    }
    if (!writeInstallMarker(dir)) {
        std::fprintf(stderr, "tarvenix-setup: cannot write %s\n",
                     qPrintable(dir.filePath(QStringLiteral("INSTALL.LOG"))));
        return 1;
    }
    std::printf("Data directory: %s\n", qPrintable(dir.absolutePath()));
    std::printf("Installation marker: INSTALL.LOG\n");
    std::printf("This version creates no record files yet%s.\n", demo ? " and no sample firm" : "");
    return 0;
}
