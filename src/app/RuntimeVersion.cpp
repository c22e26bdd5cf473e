/*
 * Checks both the build's runtime major version and the loaded Qt's major version against 6.
 */
#include "app/RuntimeVersion.h"

#include <QString>
#include <QtGlobal>

namespace tvx::app {

bool runtimeVersionOk(int ownMajor, const char* qtVersion)
{
    if (ownMajor != 6 || qtVersion == nullptr)
        return false;
    bool ok = false;
    // Takes the text before the first dot: "6.4.2" gives "6", which gives 6. An empty or
    // non-numeric part leaves ok false.
    const int qtMajor = QString::fromLatin1(qtVersion).section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok && qtMajor == 6;
}

bool runtimeVersionOk()
{
    static_assert(QT_VERSION_MAJOR == 6, "the program is built for Qt 6");
    return runtimeVersionOk(RuntimeMajorVersion, qVersion());
}

} // namespace tvx::app
