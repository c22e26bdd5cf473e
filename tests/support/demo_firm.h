#pragma once
// A fixture for procedures over the sample firm: a fresh data directory installed with the
// sample firm as the current directory, a settings store of its own, the defined file
// managers, window message boxes and the headless back end.

#include "app/setup/Installation.h"
#include "data/definitions/DefinedFileManager.h"
#include "dict/ThreadFiles.h"
#include "gui_app.h"
#include "runtime/headless/Headless.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/values/Date.h"
#include "runtime/window/Runtime.h"
#include "scratch_dir.h"
#include "ui/WindowMessages.h"

#include <QDate>
#include <QDir>
#include <gtest/gtest.h>
#include <optional>

namespace tvx::testing {

class DemoFirmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_NO_FATAL_FAILURE(dir.enter());
        const QDate d = QDate::currentDate();
        const auto done = setup::install({QDir::currentPath(), setup::Content::Demo, true,
                                          date::fromYmd(d.year(), d.month(), d.day())});
        ASSERT_EQ(done.ExitCode, 0) << done.Message.toStdString();
        // Windows keep their placement and the print options there, as in the program.
        IniMgr::instance().open(QDir::current().filePath(QStringLiteral("tarvenix.ini")));
        registerDefinedFileManagers();
        ui::useWindowMessageBoxes();
        rt.emplace(gui);
    }
    void TearDown() override
    {
        rt.reset();
        dict::closeThreadFiles();
        IniMgr::instance().close();
        dir.leave();
    }

    ScratchDir dir;
    win::Headless gui;
    std::optional<win::Runtime> rt;
};

} // namespace tvx::testing
