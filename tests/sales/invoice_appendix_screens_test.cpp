// The invoice form on the real widgets (offscreen) with what the form adds to plain fields: the
// appendix with its formatting tools and formatted text, and the customer combo whose rows
// show each card's details. Saved as pictures beside the test for a look.
#include "invoice_fixture.h"
#include "runtime/qt/QtBackend.h"
#include "screens.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMainWindow>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace tvx::testing {
namespace {

class InvoiceAppendixScreens : public InvoiceTest, protected ScreenApp {};

TEST_F(InvoiceAppendixScreens, FormattedAppendixAndTheCustomerRows)
{
    const QString appendix = QStringLiteral(
        "<b>Děkujeme</b> za <i>objednávku</i>.<br><span style=\"font-size:14pt\"><u>Záruka 24 "
        "měsíců</u></span><br>Starší text bez formátování &lt;zůstává&gt; čitelný.");
    put(FileId::FAK_DAT, {{{"CISLO", "1"},
                           {"ODBERATEL", "Alfa s.r.o."},
                           {"ULICE", "Dlouhá 1"},
                           {"MESTO", "Brno"},
                           {"VYSTAVENI", QString::number(date::today())},
                           {"ZD_PLNENI", QString::number(date::today())},
                           {"SPLATNOST", QString::number(date::today() + 14)},
                           {"MENA", "Kč"},
                           {"ZAPLACENO", "0"},
                           {"DOBROPIS", "0"},
                           {"TEXT_FAKTURY", "Fakturujeme Vám za dodané zboží:"},
                           {"DODATEK", appendix}}});
    put(FileId::POL_DAT, {{{"KOD", "1"},
                           {"NOVA_KATEGORIE", "Odpory"},
                           {"NOVY_NAZEV", "Rezistor 10k"},
                           {"NOVA_CENA", "100.00"},
                           {"MNOZSTVI", "1"},
                           {"NOVE_DPH", "22"},
                           {"NOVA_MJ", "ks"}}});
    dict::closeThreadFiles();
    rt.reset();
    win::QtBackend qt;
    win::Runtime r(qt);
    startFrame(r);
    qt.frame()->resize(1500, 950);
    const int form = open(r, QStringLiteral("UpdateFAKTURY"), [] {
        onFirstRecords({FileId::FAK_DAT}, [] {
            ui::GlobalRequest() = ui::ChangeRecord;
            sales::UpdateFAKTURY();
        });
    });
    ASSERT_NE(form, 0);

    // The customer combo's rows, with the card's details under their headers.
    QComboBox* customers = nullptr;
    for (QComboBox* b : qt.frame()->findChildren<QComboBox*>())
        if (b->isEditable() && b->model()->columnCount() > 1)
            customers = b;
    ASSERT_NE(customers, nullptr);
    EXPECT_EQ(customers->currentText(), QStringLiteral("Alfa s.r.o."));
    EXPECT_EQ(customers->model()->index(0, 2).data().toString(), QStringLiteral("Brno"));
    customers->showPopup();
    settle(r);
    save(customers->view()->window(), "invoice-customer-rows.png");
    customers->hidePopup();

    // The appendix: the formatted text and its tools as named in this form.
    for (QTabWidget* t : qt.frame()->findChildren<QTabWidget*>())
        if (t->count() == 2 && t->tabText(1).contains(QStringLiteral("Položky")))
            t->setCurrentIndex(1);
    settle(r);
    QTextEdit* text = nullptr;
    for (QTextEdit* e : qt.frame()->findChildren<QTextEdit*>())
        if (e->toPlainText().startsWith(QStringLiteral("Děkujeme")))
            text = e;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(),
              QStringLiteral("Děkujeme za objednávku.\nZáruka 24 měsíců\n"
                             "Starší text bez formátování <zůstává> čitelný."));
    QStringList tips;
    for (QToolButton* b : text->parentWidget()->findChildren<QToolButton*>())
        tips.append(b->toolTip());
    EXPECT_EQ(tips.join(u'|'), QStringLiteral("Tučně|Kurzíva|Podtržený"));
    save(qt.frame(), "invoice-appendix.png");
}

} // namespace
} // namespace tvx::testing
