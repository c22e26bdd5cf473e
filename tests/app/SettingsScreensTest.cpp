// The settings form on real widgets (offscreen) over the sample firm with a logo: a picture of
// every tab, kept beside the test binary for a person to look at.
#include "app/CompanySettings.h"
#include "app/CompanySettingsForm.h"
#include "app/setup/Installation.h"
#include "data/definitions/DefinedFileManager.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Date.h"
#include "scratch_dir.h"
#include "screens.h"
#include "ui/WindowMessages.h"

#include <QDate>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTabWidget>

namespace tvx::testing {
namespace {

// Installs the demo firm in a scratch folder and gives it a logo, so the form opens with a picture
// in its preview.
class SettingsScreens : public ::testing::Test, protected ScreenApp {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dir.enter());
        const QDate d = QDate::currentDate();
        // The installation is dated today, built from QDate's year, month and day.
        const auto done = setup::install({QDir::currentPath(), setup::Content::Demo, true,
                                          date::fromYmd(d.year(), d.month(), d.day())});
        ASSERT_EQ(done.ExitCode, 0) << done.Message.toStdString();
        registerDefinedFileManagers();
        ui::useWindowMessageBoxes();
        // ASSERT_NO_FATAL_FAILURE makes a failed assertion inside the helper stop SetUp here.
        ASSERT_NO_FATAL_FAILURE(giveTheFirmALogo());
    }
    void TearDown() override
    {
        // The thread's files are closed before leaving the scratch folder they were opened in.
        dict::closeThreadFiles();
        dir.leave();
    }

    static void giveTheFirmALogo()
    {
        QImage logo(320, 120, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(QStringLiteral("#2e7d32")));
        p.setPen(Qt::NoPen);
        p.drawEllipse(10, 10, 100, 100);
        p.setPen(QColor(QStringLiteral("#1b5e20")));
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 36, QFont::Bold));
        p.drawText(QRect(120, 0, 200, 120), Qt::AlignVCenter, QStringLiteral("UF"));
        p.end();
        ASSERT_TRUE(logo.save(QStringLiteral("logo.png")));
        app::CompanySettings s;
        ASSERT_EQ(app::loadCompanySettings(s), 0);
        const dict::Record r(dict::decl(dict::FileId::TARVENIX), s.Company.data());
        // The name is written into the LOGO field through a Record over s.Company's bytes.
        // saveCompanySettings then stores it.
        ASSERT_EQ(r["LOGO"].setText(QStringLiteral("logo.png")), dict::FieldStatus::Ok);
        ASSERT_EQ(app::saveCompanySettings(s), 0);
        dict::closeThreadFiles();
    }

    ScratchDir dir;
};

TEST_F(SettingsScreens, EveryTab)
{
    // The year is kept as two digits, e.g. 2026 % 100 gives 26.
    glo().Ucetni_rok = QDate::currentDate().year() % 100; // as after a login
    win::QtBackend qt;
    win::Runtime r(qt);
    startFrame(r);
    const int form = open(r, QStringLiteral("UpdateTARVENIX"), [] {
        app::UpdateTARVENIX();
        dict::closeThreadFiles();
    });
    ASSERT_NE(form, 0);
    QWidget* window = qt.widget(form);
    ASSERT_TRUE(window);
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    const char* files[] = {"settings-1-firm.png",  "settings-2-texts.png",
                           "settings-3-rates.png", "settings-4-printing.png",
                           "settings-5-vat.png",   "settings-6-warehouses.png",
                           "settings-7-users.png"};
    // There must be exactly as many tabs as file names, so every tab gets its own picture.
    ASSERT_EQ(tabs->count(), int(std::size(files)));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // settle lets the runtime finish drawing the tab before the frame is saved.
        settle(r);
        save(qt.frame(), files[i]);
    }
}

} // namespace
} // namespace tvx::testing
