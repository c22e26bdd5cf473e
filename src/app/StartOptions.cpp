#include "app/StartOptions.h"

namespace tvx::app {

StartOptions parseCommandLine(const QStringList& arguments)
{
    StartOptions opt;
    const QString dataPrefix = QStringLiteral("--data=");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a.compare(QLatin1String("/ForceRun"), Qt::CaseInsensitive) == 0 ||
            a == QLatin1String("--force-run")) {
            opt.forceRun = true;
        } else if (a.compare(QLatin1String("/NEGXY"), Qt::CaseInsensitive) == 0 ||
                   a == QLatin1String("--negxy")) {
            opt.negxy = true;
        } else if (a == QLatin1String("--wait-stdin")) {
            opt.waitStdin = true;
        } else if (a == QLatin1String("--data")) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                opt.error = QStringLiteral("--data needs a directory");
                break;
            }
            opt.dataDir = arguments.at(++i);
        } else if (a.startsWith(dataPrefix)) {
            opt.dataDir = a.mid(dataPrefix.size());
            if (opt.dataDir.isEmpty()) {
                opt.error = QStringLiteral("--data needs a directory");
                break;
            }
        }
    }
    return opt;
}

} // namespace tvx::app
