#pragma once
// Drawing texts needs the GUI's application object (fonts); tests that draw pages without
// widgets make one for the whole test program, on the offscreen platform.

#include <QGuiApplication>

namespace tvx::testing {

inline void ensureGuiApp()
{
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
}

} // namespace tvx::testing
