#include "app/StartOptions.h"

namespace tvx::app {

namespace {

// Reads an option with a value, "--name VALUE" or "--name=VALUE", at arguments[i]. Returns
// false when arguments[i] is not this option; otherwise stores the value (advancing i past a
// separate one), or sets `error` when the value is missing.
bool takeValue(const QStringList& arguments, qsizetype& i, QLatin1String name, QString& value,
               QString& error)
{
    const QString& a = arguments.at(i);
    if (a == name) {
        if (i + 1 < arguments.size() && !arguments.at(i + 1).isEmpty())
            value = arguments.at(++i);
        else
            error = name + QStringLiteral(" needs a value");
        return true;
    }
    if (a.size() > name.size() && a.startsWith(name) && a.at(name.size()) == u'=') {
        value = a.mid(name.size() + 1);
        if (value.isEmpty())
            error = name + QStringLiteral(" needs a value");
        return true;
    }
    return false;
}

} // namespace

StartOptions parseCommandLine(const QStringList& arguments)
{
    StartOptions opt;
    for (qsizetype i = 1; i < arguments.size() && opt.error.isEmpty(); ++i) {
        const QString& a = arguments.at(i);
        if (a.compare(QLatin1String("/ForceRun"), Qt::CaseInsensitive) == 0 ||
            a == QLatin1String("--force-run")) {
            opt.forceRun = true;
        } else if (a.compare(QLatin1String("/NEGXY"), Qt::CaseInsensitive) == 0 ||
                   a == QLatin1String("--negxy")) {
            opt.negxy = true;
        } else if (a == QLatin1String("--wait-stdin")) {
            opt.waitStdin = true;
        } else if (takeValue(arguments, i, QLatin1String("--data"), opt.dataDir, opt.error) ||
                   takeValue(arguments, i, QLatin1String("--script"), opt.scriptFile, opt.error) ||
                   takeValue(arguments, i, QLatin1String("--screenshot"), opt.screenshotFile,
                             opt.error)) {
            // taken with its value
        }
    }
    return opt;
}

} // namespace tvx::app
