// tarvenix: the program. Its working directory is the data directory.

#include "app/StartOptions.h"
#include "app/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const tvx::app::StartOptions options =
        tvx::app::parseCommandLine(QCoreApplication::arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "tarvenix: %s\nusage: tarvenix [--data DIR] [/ForceRun] [/NEGXY]\n",
                     qPrintable(options.error));
        return 2;
    }
    if (!options.dataDir.isEmpty() && !QDir::setCurrent(options.dataDir)) {
        std::fprintf(stderr, "tarvenix: cannot use the data directory %s\n",
                     qPrintable(options.dataDir));
        return 2;
    }
    return tvx::app::runStartup(options, tvx::app::defaultHooks(options));
}
