/*
 * Builds the printed price offer of one calculation and the dialog that collects what the
 * calculation cannot supply. NabidkaKalkulace runs OfferDialog. Its Print button checks the
 * entries, copies the dialog's Offer, fills the copy through readOffer and runs a Nabidka report
 * on it. The report's constructor only lays out bands, and their lambdas read Offer_ and Part_
 * when each band is printed. NextRecord moves Part_ through Offer_.Parts, so the detail band
 * prints one part per record, between a head printed once and a totals band with the per-product
 * and whole-offer prices.
 */
#include "calc/Nabidka.h"

#include "calc/NamedWindow.h"
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "master/ADRESY.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Dialogs.h"
#include "ui/Requests.h"

namespace tvx::calc {

using dict::FileId;
using namespace tvx::print;

namespace {

// Money is the picture for every price column and total in the offer.
const QString Money = QStringLiteral("@N-14_`2~ Kč~");
// DayPicture is shared by the printed dates and the validity entry, so the date the user types is
// read the same way it is later printed.
const QString DayPicture = QStringLiteral("@D17");
// The validity entry starts at today plus this many days.
constexpr int ValidDays = 30;

// A day of 0 gives an empty text instead of a formatted zero date, and trimming drops the
// picture's padding.
QString dayText(std::int32_t day)
{
    return day ? Picture::cached(DayPicture)->format(Decimal(day)).trimmed() : QString();
}

// Trims each part and skips blank ones, so no separator is left dangling: {"110 00", " "} joined
// by " " gives "110 00".
QString joined(const QStringList& parts, const QString& separator)
{
    QStringList present;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            present.append(p.trimmed());
    return present.join(separator);
}

// The lines of a name and address block, without the empty ones.
QStringList blockOf(const Party& p)
{
    // Street, postcode with town, country, the IČO/DIČ line and the phone/e-mail line, in that
    // order. A label is added only when its value is present, so a party with only a phone yields
    // the single line "Tel.: …".
    QStringList lines{p.Street, joined({p.Postcode, p.Town}, QStringLiteral(" ")), p.Country,
                      joined({p.Ico.isEmpty() ? QString() : QStringLiteral("IČO: ") + p.Ico,
                              p.Dic.isEmpty() ? QString() : QStringLiteral("DIČ: ") + p.Dic},
                             QStringLiteral("   ")),
                      joined({p.Phone.isEmpty() ? QString() : QStringLiteral("Tel.: ") + p.Phone,
                              p.Email.isEmpty() ? QString() : QStringLiteral("E-mail: ") + p.Email},
                             QStringLiteral(", "))};
    // Blank lines are removed so the following lines move up and the printed block has no gaps.
    lines.removeIf([](const QString& l) { return l.trimmed().isEmpty(); });
    return lines;
}

} // namespace

// ---- The printed offer -------------------------------------------------------------------------

Nabidka::Nabidka(Offer offer) : Report(QStringLiteral("Nabidka")), Offer_(std::move(offer))
{
    // Every position below is in the layout's own units, and width is the printable width shared
    // by all bands.
    ReportLayout& l = layout();
    l.paper(210, 297).margins(18, 14, 15, 14);
    l.font(QStringLiteral("text"), QStringLiteral("Arial CE"), 10)
        .font(QStringLiteral("bold"), QStringLiteral("Arial CE"), 10, Bold)
        .font(QStringLiteral("small"), QStringLiteral("Arial CE"), 8)
        .font(QStringLiteral("title"), QStringLiteral("Arial CE"), 18, Bold);
    // 177 equals the paper width 210 less the margins 18 and 15.
    const double width = 177;
    // Offer_.Products does not change after construction, so its text is computed once and reused
    // in the head's labels and in the totals labels.
    const QString products = QString::number(Offer_.Products);

    // The page header repeats the firm's name and the offer number on every page, above a rule.
    l.pageHeader(8)
        .field(
            0, 0, 120, 5, [this]() -> QString { return Offer_.Firm.Name; }, QStringLiteral("small"))
        .field(
            120, 0, width - 120, 5,
            [this]() -> QString {
                return QStringLiteral("Cenová nabídka č. %1").arg(Offer_.Number);
            },
            QStringLiteral("small"), Align::Right)
        .line(0, 6, width, 6, 0.2);

    // The head of the offer, printed once before the first part.
    Band& head = l.group([]() -> QString { return QStringLiteral("nabídka"); }).header(92);
    head.text(0, 0, 80, 5, QStringLiteral("Dodavatel:"), QStringLiteral("small"))
        .field(
            0, 5, 90, 6, [this]() -> QString { return Offer_.Firm.Name; }, QStringLiteral("bold"));
    // The block is built now and captured by value, because the lambdas outlive this constructor's
    // locals. value(i) returns an empty text past the last line, so a short block leaves empty
    // slots.
    const QStringList firm = blockOf(Offer_.Firm);
    for (int i = 0; i < 4; ++i)
        head.field(0, 11 + 5 * i, 90, 5, [firm, i]() -> QString { return firm.value(i); });
    head.text(95, 0, width - 95, 10, QStringLiteral("CENOVÁ NABÍDKA"), QStringLiteral("title"),
              Align::Right)
        .field(
            95, 11, width - 95, 5,
            [this]() -> QString { return QStringLiteral("Číslo: %1").arg(Offer_.Number); },
            QStringLiteral("text"), Align::Right)
        .field(
            95, 16, width - 95, 5,
            [this]() -> QString { return QStringLiteral("Datum: ") + dayText(Offer_.Day); },
            QStringLiteral("text"), Align::Right);

    // The customer sits in a framed box on the right, opposite the firm's block.
    head.box(95, 32, width - 95, 36, 0.3)
        .text(98, 33, 60, 5, QStringLiteral("Odběratel:"), QStringLiteral("small"))
        .field(
            98, 38, width - 98, 6, [this]() -> QString { return Offer_.Customer.Name; },
            QStringLiteral("bold"));
    const QStringList customer = blockOf(Offer_.Customer);
    for (int i = 0; i < 4; ++i)
        head.field(98, 44 + 5 * i, width - 98, 5,
                   [customer, i]() -> QString { return customer.value(i); });

    // The column headings at x 81, 112 and 143 line up with the detail band's three number
    // columns.
    head.text(0, 72, 40, 6, QStringLiteral("Předmět nabídky:"), QStringLiteral("text"))
        .field(
            40, 72, width - 40, 6, [this]() -> QString { return Offer_.Product; },
            QStringLiteral("bold"))
        .text(0, 78, 40, 6, QStringLiteral("Počet kusů:"), QStringLiteral("text"))
        .text(40, 78, 60, 6, products + QStringLiteral(" ks"), QStringLiteral("bold"))
        .box(0, 86, width, 6, 0.2, true)
        .text(1, 86, 80, 6, QStringLiteral("Součást výrobku"), QStringLiteral("bold"))
        .text(81, 86, 31, 6, QStringLiteral("1 ks bez DPH"), QStringLiteral("bold"), Align::Right)
        .text(112, 86, 31, 6, QStringLiteral("1 ks s DPH"), QStringLiteral("bold"), Align::Right)
        .text(143, 86, width - 144, 6, products + QStringLiteral(" ks bez DPH"),
              QStringLiteral("bold"), Align::Right);

    // Each detail prints the part that NextRecord last set in Part_: its name, its note in small
    // type and its three prices.
    l.detail(11)
        .field(
            1, 1, 80, 5, [this]() -> QString { return Part_->Name; }, QStringLiteral("text"))
        .field(
            1, 6, 80, 4.5, [this]() -> QString { return Part_->Note; }, QStringLiteral("small"))
        .number(
            81, 1, 31, 5, [this]() -> Decimal { return Part_->Net; }, Money)
        .number(
            112, 1, 31, 5, [this]() -> Decimal { return Part_->Gross; }, Money)
        .number(
            143, 1, width - 144, 5,
            [this]() -> Decimal { return Part_->Net * Decimal(Offer_.Products); }, Money)
        .line(0, 11, width, 11, 0.1);

    // The amount helper right-aligns a label ending at x 140 and puts its value from x 140, so
    // every total forms one column.
    Band& end = l.totals(62);
    auto amount = [&end, width](double y, const QString& label, std::function<Decimal()> value,
                                const QString& font) {
        end.text(60, y, 80, 6, label, font, Align::Right)
            .number(140, y, width - 141, 6, std::move(value), Money, font);
    };
    end.line(0, 1, width, 1, 0.4);
    amount(
        3, QStringLiteral("Cena za 1 ks výrobku bez DPH:"),
        [this]() -> Decimal { return Offer_.netPerProduct(); }, QStringLiteral("text"));
    amount(
        9, QStringLiteral("Cena za 1 ks výrobku s DPH:"),
        [this]() -> Decimal { return Offer_.grossPerProduct(); }, QStringLiteral("text"));
    // net() and gross() multiply the per-product sums by Products. VAT is their difference, e.g.
    // per product 100 net and 121 gross, times 2, prints 200, 242 and VAT 42.
    amount(
        17, QStringLiteral("Celkem za %1 ks bez DPH:").arg(products),
        [this]() -> Decimal { return Offer_.net(); }, QStringLiteral("text"));
    amount(
        23, QStringLiteral("DPH:"), [this]() -> Decimal { return Offer_.vat(); },
        QStringLiteral("text"));
    end.line(100, 30, width, 30, 0.3);
    amount(
        31, QStringLiteral("Celkem za %1 ks s DPH:").arg(products),
        [this]() -> Decimal { return Offer_.gross(); }, QStringLiteral("bold"));
    // Below the totals come the validity date and who made the offer.
    end.field(
           0, 44, width, 6,
           [this]() -> QString {
               return QStringLiteral("Nabídka platí do ") + dayText(Offer_.ValidUntil) + u'.';
           },
           QStringLiteral("text"))
        .field(
            0, 52, width, 6,
            [this]() -> QString { return QStringLiteral("Vystavil: ") + Offer_.MadeBy; },
            QStringLiteral("text"));

    // The page footer shows the program line and "page n of m" on every page.
    l.pageFooter(8)
        .line(0, 1, width, 1)
        .text(0, 2, 90, 5, QStringLiteral("Vytištěno programem TARVENIX"), QStringLiteral("small"))
        .pageNumber(90, 2, width - 90, 5, QStringLiteral("Strana %1 z %2"), QStringLiteral("small"),
                    Align::Right);
}

// Returns 0 and points Part_ at the next part while parts remain, and 1 when none are left. With
// two parts the calls return 0, 0, 1. Next_ is never reset.
int Nabidka::NextRecord()
{
    if (Next_ >= Offer_.Parts.size())
        return 1;
    Part_ = &Offer_.Parts[Next_++];
    return 0;
}

// ---- The dialog --------------------------------------------------------------------------------

namespace {

// Dialog control ids numbered from 1. The same ids identify the accepted field in TakeAccepted and
// the control refuse puts focus on.
enum Control {
    CustomerText = 1,
    PickCustomer,
    ProductsEntry,
    ValidEntry,
    MadeByEntry,
    PrintButton,
    CancelButton,
    HelpButton
};

// The entry strings are bound to the window through use(). Offer_ keeps only the day and the
// chosen customer until print fills a copy.
class OfferDialog : public NamedWindow {
public:
    explicit OfferDialog(long long number) : NamedWindow(QStringLiteral("Nabidka")), Number_(number)
    {
    }

    // The base Init runs first so the procedure is named before the window opens. The validity
    // entry holds the day number of today plus ValidDays as text.
    int Init() override
    {
        NamedWindow::Init();
        Offer_.Day = date::today();
        Valid_ = QString::number(date::addDays(Offer_.Day, ValidDays));
        MadeBy_ = glo().Prihlaseny_uzivatel.clipped();

        win::WindowDesc d(win::WindowKind::Dialog, QStringLiteral("Nabídka"));
        d.help(QStringLiteral("Nabidka.htm")).named(QStringLiteral("Nabidka"));
        d.entry(CustomerText, QStringLiteral("Odběratel:"), QStringLiteral("@s52"))
            .use(CustomerName_)
            .readOnly();
        d.button(PickCustomer, QStringLiteral("&Adresář..."))
            .withTip(QStringLiteral("Vybere odběratele z adresáře"));
        d.entry(ProductsEntry, QStringLiteral("Počet kusů výrobku:"), QStringLiteral("@N-5."))
            .use(Products_);
        d.entry(ValidEntry, QStringLiteral("Platnost do:"), DayPicture).use(Valid_);
        d.entry(MadeByEntry, QStringLiteral("Vystavil:"), QStringLiteral("@s20")).use(MadeBy_);
        d.button(PrintButton, QStringLiteral("&Tisk")).isDefault();
        // Storno ends the dialog with RequestCancelled.
        AddButton(d.button(CancelButton, QStringLiteral("Storno")).id, ui::RequestCancelled);
        AddHelpButton(d.button(HelpButton, QStringLiteral("Nápověda")).id);
        OpenWindow(std::move(d));
        // The customer entry is read-only, so focus starts on the address book button.
        FirstField = PickCustomer;
        return 0;
    }

    // Handled fields return TakeConsumed. A successful print sets RequestCompleted, which ends the
    // dialog, while a refused or failed print leaves it open.
    int TakeAccepted() override
    {
        switch (Field()) {
        case PickCustomer:
            pickCustomer();
            return ui::TakeConsumed;
        case PrintButton:
            if (print())
                SetResponse(ui::RequestCompleted);
            return ui::TakeConsumed;
        default:
            return NamedWindow::TakeAccepted();
        }
    }

private:
    // The address book opened for a choice; the chosen card is the customer.
    void pickCustomer()
    {
        // If the address file cannot be opened, nothing changes.
        FileManager& addresses = fileManager(FileId::ADR_DAT);
        if (addresses.Open() != LevelOk)
            return;
        // The request is set before ADRESY so the address book runs as a chooser. On completion
        // the file's buffer holds the chosen card, which is read before Close.
        ui::GlobalRequest() = ui::SelectRecord;
        if (master::ADRESY() == ui::RequestCompleted) {
            const dict::Record a(addresses.Decl(), addresses.Buffer());
            auto t = [&a](const char* name) { return a[name].toText().trimmed(); };
            // Aggregate order matches Party: name, street, postcode, town, country, IČO, DIČ,
            // phone, e-mail.
            Offer_.Customer = {t("NAZEV"), t("ULICE"), t("PSC"),      t("MESTO"), t("STAT"),
                               t("ICO"),   t("DIC"),   t("TELEFON1"), t("E_MAIL")};
            CustomerName_ = Offer_.Customer.Name;
            // The read-only entry is redrawn to show the new name.
            W().display(CustomerText);
        }
        addresses.Close();
    }

    // Checks the entries, reads the calculation and prints the offer.
    bool print()
    {
        // Shows the warning, moves focus to the offending control and returns false, so print ends
        // without a report.
        auto refuse = [this](const QString& text, int control) {
            win::message(text, QStringLiteral("Nabídka"), QStringLiteral("WARNING2.ICO"));
            W().select(control);
            return false;
        };
        if (Offer_.Customer.Name.isEmpty())
            return refuse(QStringLiteral("Vyberte odběratele z adresáře."), PickCustomer);
        // A non-numeric count converts to 0 and is refused like 0.
        const long long products = Products_.trimmed().toLongLong();
        if (products < 1)
            return refuse(QStringLiteral("Počet kusů výrobku musí být alespoň 1."), ProductsEntry);
        // Both dates are day numbers. An empty or unreadable entry gives 0, which is below today
        // and is refused.
        const std::int32_t valid = Valid_.trimmed().toInt();
        if (valid < Offer_.Day)
            return refuse(QStringLiteral("Nabídka musí platit alespoň do dnešního dne."),
                          ValidEntry);
        // readOffer appends to Parts, so it fills a copy. Offer_ keeps no parts, and a second
        // Print after a refusal does not double them.
        Offer offer = Offer_;
        offer.Products = products;
        offer.ValidUntil = valid;
        offer.MadeBy = MadeBy_.trimmed();
        if (const QString why = readOffer(Number_, offer); !why.isEmpty())
            return refuse(why, PrintButton);
        if (offer.Parts.empty())
            return refuse(QStringLiteral("Kalkulace nemá žádné součásti, není co nabídnout."),
                          PrintButton);
        // The report takes the filled offer, and only a completed run counts as printed.
        Nabidka report(std::move(offer));
        return report.Run() == ui::RequestCompleted;
    }

    long long Number_;
    Offer Offer_;
    QString CustomerName_;
    QString Products_ = QStringLiteral("1");
    QString Valid_;
    QString MadeBy_;
};

} // namespace

// Returns the dialog's response, which is RequestCompleted only after an offer was printed.
int NabidkaKalkulace(long long number)
{
    OfferDialog dialog(number);
    return dialog.Run();
}

} // namespace tvx::calc
