// The invoice list and both tabs of the invoice form on the real widgets (offscreen), saved
// as pictures beside the test for a look.
#include "invoice_fixture.h"
#include "runtime/qt/QtBackend.h"
#include "screens.h"

#include <QMainWindow>
#include <QTabWidget>

namespace tvx::testing {
namespace {

// Takes the record-file helpers from one base and the screen helpers from the other, and adds
// nothing of its own.
class InvoiceScreens : public InvoiceTest, protected ScreenApp {};

// Builds one invoice whose dates are counted from today: issue and taxable dates are 20 days back,
// and the due date is `due` days ahead, so -6 means six days overdue. The paid and credit flags
// are stored as "1" or "0".
Fields shot(int n, const char* customer, const char* amount, int due, bool paid, bool credit,
            const char* currency = "Kč")
{
    return {{"CISLO", QString::number(n)},
            {"ODBERATEL", QString::fromUtf8(customer)},
            {"ULICE", QStringLiteral("Dlouhá 1")},
            {"MESTO", QStringLiteral("Brno")},
            {"VYSTAVENI", QString::number(date::today() - 20)},
            {"ZD_PLNENI", QString::number(date::today() - 20)},
            {"SPLATNOST", QString::number(date::today() + due)},
            {"CASTKA", QString::fromUtf8(amount)},
            {"MENA", QString::fromUtf8(currency)},
            {"PUVOD", QStringLiteral("CZ")},
            {"FORMA_UHRADY", QStringLiteral("Převodem")},
            {"ZAPLACENO", paid ? QStringLiteral("1") : QStringLiteral("0")},
            {"DOBROPIS", credit ? QStringLiteral("1") : QStringLiteral("0")}};
}

TEST_F(InvoiceScreens, ListAndBothTabsOfTheForm)
{
    // Five invoices for the list: two overdue, one not yet due, a credit note with a negative
    // amount, one paid and one in EUR.
    put(FileId::FAK_DAT, {shot(1, "Alfa s.r.o.", "132.51", -6, false, false),
                          shot(2, "Beta a.s.", "2420.00", 10, false, false),
                          shot(3, "Alfa s.r.o.", "-605.00", -3, false, true),
                          shot(4, "Gama spol. s r.o.", "18150.00", -1, true, false),
                          shot(5, "Delta GmbH", "210.00", 12, false, false, "EUR")});
    // Both items carry KOD 1, so they belong to invoice 1. The second item has no category or
    // warranty.
    put(FileId::POL_DAT, {{{"KOD", "1"},
                           {"NOVA_KATEGORIE", "Odpory"},
                           {"NOVY_NAZEV", "Rezistor 10k"},
                           {"NOVA_CENA", "100.00"},
                           {"MNOZSTVI", "1"},
                           {"NOVE_DPH", "22"},
                           {"ZARUKA", "24"},
                           {"NOVA_MJ", "ks"}},
                          {{"KOD", "1"},
                           {"NOVY_NAZEV", "Montáž"},
                           {"NOVA_CENA", "10.01"},
                           {"MNOZSTVI", "1"},
                           {"NOVE_DPH", "5"},
                           {"SLEVA", "0"},
                           {"NOVA_MJ", "hod"}}});
    // The files are closed and the fixture's runtime is dropped before a runtime is built on the
    // real Qt backend, so the screens below run on `r` only.
    dict::closeThreadFiles();
    rt.reset();
    win::QtBackend qt;
    win::Runtime r(qt);
    startFrame(r);
    // The list opens whole on a small screen and on a large one: its totals and buttons are
    // not cut off below the legend.
    const struct {
        // The frame size in pixels that the list is opened in.
        QSize frame;
        const char* picture;
    } screens[] = {{{1280, 700}, "invoice-list-1280x700.png"}, {{1500, 950}, "invoice-list.png"}};
    // The smaller frame comes first. Its list is closed afterwards so that the larger frame opens
    // the list afresh. The last list stays open under the form.
    for (const auto& s : screens) {
        SCOPED_TRACE(s.picture);
        qt.frame()->resize(s.frame);
        settle(r);
        // The window number is 0 when nothing opened, and the assertion below stops the test in
        // that case.
        const int shown = open(r, QStringLiteral("FAKTURY"), [] { sales::FAKTURY(); });
        ASSERT_NE(shown, 0);
        expectAllInside(qt.widget(shown));
        save(qt.frame(), s.picture);
        if (s.frame.width() < 1500) {
            r.postInput(shown, {win::EvCloseWindow});
            settle(r);
        }
    }
    // Opens the form in change mode on the first FAK_DAT record, which is invoice 1, the invoice
    // with the two items.
    const int form = open(r, QStringLiteral("UpdateFAKTURY"), [] {
        onFirstRecords({FileId::FAK_DAT}, [] {
            ui::GlobalRequest() = ui::ChangeRecord;
            sales::UpdateFAKTURY();
        });
    });
    ASSERT_NE(form, 0);
    expectAllInside(qt.widget(form));
    save(qt.frame(), "invoice-header.png");
    // Only a tab widget with exactly two tabs whose second is the items tab is switched. Any other
    // tab widget keeps its page.
    for (QTabWidget* t : qt.frame()->findChildren<QTabWidget*>())
        if (t->count() == 2 && t->tabText(1).contains(QStringLiteral("Položky")))
            t->setCurrentIndex(1);
    // Waits for the new page to be laid out before it is checked and saved.
    settle(r);
    expectAllInside(qt.widget(form));
    save(qt.frame(), "invoice-items.png");
}

} // namespace
} // namespace tvx::testing
