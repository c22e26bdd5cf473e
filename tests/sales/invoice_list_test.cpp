// The invoice list over real record files on the headless back end.
#include "invoice_fixture.h"
#include "sales/InvoiceList.h"

namespace tvx::testing {
namespace {

// Gives a date as the number form of date::today() shifted by offset, so every invoice's dates
// stay the same distance from today whenever the test runs.
QString day(int offset)
{
    return QString::number(date::today() + offset);
}

// An invoice as the list sees it.
Fields invoice(int number, const QString& customer, const QString& amount, const QString& due,
               const QString& currency = QStringLiteral("Kč"), bool paid = false,
               bool creditNote = false)
{
    // Every invoice was issued 30 days ago. An unpaid invoice gets an empty payment date, and a
    // paid one is marked paid yesterday.
    return {{"CISLO", QString::number(number)},
            {"ODBERATEL", customer},
            {"VYSTAVENI", day(-30)},
            {"SPLATNOST", due},
            {"CASTKA", amount},
            {"MENA", currency},
            {"ZAPLACENO", paid ? QStringLiteral("1") : QStringLiteral("0")},
            {"ZAPLACENO_KDY", paid ? day(-1) : QString()},
            {"DOBROPIS", creditNote ? QStringLiteral("1") : QStringLiteral("0")}};
}

// These prompts label the three totals lines. The line lambda reads the values from the control id
// findControl returns for a prompt and the two ids after it.
const QString Invoiced = QStringLiteral("Celkem vyfakturováno:");
const QString Unpaid = QStringLiteral("Z toho nezaplaceno:");
const QString Overdue = QStringLiteral("Po splatnosti:");

TEST_F(InvoiceTest, RowsAreColouredByPaymentAndTheTotalsSumEachCurrencyExactly)
{
    // Kč mixes a paid invoice, one due today, one overdue and an overdue credit note. EUR, USD and
    // GBP each get one invoice, so each currency column is checked on its own.
    put(FileId::FAK_DAT, {
                             invoice(1, QStringLiteral("Alfa"), QStringLiteral("100.10"), day(-5),
                                     QStringLiteral("Kč"), true),
                             invoice(2, QStringLiteral("Beta"), QStringLiteral("200.20"), day(0)),
                             invoice(3, QStringLiteral("Gama"), QStringLiteral("0.10"), day(-1)),
                             invoice(4, QStringLiteral("Delta"), QStringLiteral("-50.00"), day(-9),
                                     QStringLiteral("Kč"), false, true),
                             invoice(5, QStringLiteral("Epsilon"), QStringLiteral("0.20"), day(-2),
                                     QStringLiteral("EUR")),
                             invoice(6, QStringLiteral("Zeta"), QStringLiteral("7.00"), day(3),
                                     QStringLiteral("USD")),
                             invoice(7, QStringLiteral("Éta"), QStringLiteral("999.00"), day(-2),
                                     QStringLiteral("GBP")),
                         });
    ASSERT_NE(start(), 0);
    EXPECT_EQ(shown(),
              QStringList({"00001", "00002", "00003", "00004", "00005", "00006", "00007"}));
    const std::vector<win::ListRow> r = rows(window, list);
    ASSERT_EQ(r.size(), 7u);
    // Invoice 2 falls due today and is coloured only unpaid, so due today does not count as
    // overdue. Invoice 4 is overdue, but the credit note colour wins over the overdue colour.
    const QString colours[] = {QString(),
                               sales::UnpaidColour,
                               sales::OverdueColour,
                               sales::CreditNoteColour,
                               sales::OverdueColour,
                               sales::UnpaidColour,
                               sales::OverdueColour};
    // A coloured row's text turns white while it is highlighted.
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].foreground.value(1), colours[i]) << "invoice " << i + 1;
        EXPECT_EQ(r[i].selected.value(1),
                  colours[i].isEmpty() ? QString() : QStringLiteral("#ffffff"))
            << "invoice " << i + 1;
    }

    // Each line of totals: Kč, EUR, USD; other currencies count in none.
    const auto line = [&](const QString& prompt) {
        QStringList out;
        const int first = gui.findControl(window, prompt);
        for (int id = first; id < first + 3; ++id)
            out.append(gui.value(window, QStringLiteral("#") + QString::number(id))
                           .value_or(QString())
                           .trimmed());
        return out;
    };
    // Waits for the GUI to go idle so the totals are read after the list has finished updating
    // them.
    gui.waitIdle();
    // Kč invoiced is 100.10 + 200.20 + 0.10 − 50.00 = 250.40. Unpaid leaves out the paid invoice
    // and the credit note, giving 200.20 + 0.10 = 200.30. Overdue leaves out invoice 2, giving
    // 0.10. USD 7.00 is not due yet, so its overdue cell is empty, and GBP 999.00 appears in none
    // of the lines.
    EXPECT_EQ(line(Invoiced), QStringList({"250,40 Kč", "0,20 EUR", "7,00 USD"}));
    EXPECT_EQ(line(Unpaid), QStringList({"200,30 Kč", "0,20 EUR", "7,00 USD"}));
    EXPECT_EQ(line(Overdue), QStringList({"0,10 Kč", "0,20 EUR", ""}));

    // The overdue tab lists the overdue credit note; its totals still leave it out.
    EXPECT_EQ(tab(window, QStringLiteral("Pouze po splatnosti")), QString());
    // The shown rows are sorted so the check does not depend on the order the tab lists them in.
    QStringList overdue = shown();
    overdue.sort();
    EXPECT_EQ(overdue, QStringList({"00003", "00004", "00005", "00007"}));
    // On this tab Kč invoiced is 0.10 − 50.00 = −49.90, so the credit note counts in the invoiced
    // line only. USD has no overdue rows here, which leaves all of its cells empty.
    EXPECT_EQ(line(Invoiced), QStringList({"-49,90 Kč", "0,20 EUR", ""}));
    EXPECT_EQ(line(Unpaid), QStringList({"0,10 Kč", "0,20 EUR", ""}));
    EXPECT_EQ(line(Overdue), QStringList({"0,10 Kč", "0,20 EUR", ""}));
    finish();
}

// Amounts in the list's cells and totals stand in the one Czech form: decimal comma, a space
// between thousands, the currency after a space.
TEST_F(InvoiceTest, AmountsAndTotalsShowTheCzechNumberForm)
{
    put(FileId::FAK_DAT, {invoice(1, QStringLiteral("Alfa"), QStringLiteral("83013.00"), day(-5)),
                          invoice(2, QStringLiteral("Beta"), QStringLiteral("1234567.89"), day(5)),
                          invoice(3, QStringLiteral("Gama"), QStringLiteral("-1234.50"), day(5),
                                  QStringLiteral("Kč"), false, true)});
    ASSERT_NE(start(), 0);
    const std::vector<win::ListRow> r = rows(window, list);
    ASSERT_EQ(r.size(), 3u);
    // Cell 4 holds the amount; a thousands space appears once there are more than three integer
    // digits.
    EXPECT_EQ(r[0].cells.value(4).trimmed(), QStringLiteral("83 013,00"));
    EXPECT_EQ(r[1].cells.value(4).trimmed(), QStringLiteral("1 234 567,89"));
    EXPECT_EQ(r[2].cells.value(4).trimmed(), QStringLiteral("-1 234,50"));
    gui.waitIdle();
    // Only invoice 1 is past due, so the Kč overdue total is exactly its 83 013,00.
    const int first = gui.findControl(window, Overdue);
    EXPECT_EQ(gui.value(window, QStringLiteral("#") + QString::number(first))
                  .value_or(QString())
                  .trimmed(),
              QStringLiteral("83 013,00 Kč"));
    const int invoiced = gui.findControl(window, Invoiced);
    // 83013.00 + 1234567.89 − 1234.50 = 1316346.39, shown with thousands spaces and the currency
    // after a space.
    EXPECT_EQ(gui.value(window, QStringLiteral("#") + QString::number(invoiced))
                  .value_or(QString())
                  .trimmed(),
              QStringLiteral("1 316 346,39 Kč")); // the credit note counts against
    finish();
}

TEST_F(InvoiceTest, ThePaidToggleMarksPaidTodayAndUnpaidAgain)
{
    put(FileId::FAK_DAT, {invoice(1, QStringLiteral("Alfa"), QStringLiteral("10.00"), day(-5))});
    ASSERT_NE(start(), 0);
    const QString toggle = QStringLiteral("Zaplacená / Nezaplacená");
    // The invoice is five days past due and unpaid, so it starts with the overdue colour.
    EXPECT_EQ(rows(window, list).at(0).foreground.value(0), sales::OverdueColour);

    EXPECT_EQ(gui.press(window, toggle), QString());
    gui.waitIdle();
    auto fak = stored(FileId::FAK_DAT);
    ASSERT_EQ(fak.size(), 1u);
    EXPECT_EQ(fak[0]["ZAPLACENO"], QStringLiteral("1"));
    // Marking the invoice paid stores today as the payment date and clears the row colour.
    EXPECT_EQ(fak[0]["ZAPLACENO_KDY"], day(0));
    EXPECT_EQ(rows(window, list).at(0).foreground.value(0), QString());
    EXPECT_EQ(text(window, Unpaid), QString());

    EXPECT_EQ(gui.press(window, toggle), QString());
    gui.waitIdle();
    fak = stored(FileId::FAK_DAT);
    EXPECT_EQ(fak[0]["ZAPLACENO"], QStringLiteral("0"));
    // Marking it unpaid again stores "0" as the payment date, not the empty value a fresh unpaid
    // invoice has, and the overdue colour comes back.
    EXPECT_EQ(fak[0]["ZAPLACENO_KDY"], QStringLiteral("0"));
    EXPECT_EQ(rows(window, list).at(0).foreground.value(0), sales::OverdueColour);
    finish();
}

TEST_F(InvoiceTest, AnEmptyListCannotBeMarkedPaidNorPrinted)
{
    // No invoices are put before start, so the list opens empty.
    ASSERT_NE(start(), 0);
    EXPECT_TRUE(shown().isEmpty());
    // With no row to act on, the paid toggle and printing are disabled, while creating a new
    // invoice stays enabled.
    EXPECT_FALSE(enabled(window, QStringLiteral("Zaplacená / Nezaplacená")));
    EXPECT_FALSE(enabled(window, QStringLiteral("&Tisk")));
    EXPECT_TRUE(enabled(window, QStringLiteral("&Nová")));
    finish();
}

} // namespace
} // namespace tvx::testing
