// The checks of the settings a user types into the company settings form. Each names the
// field in the user's words, so that the message alone tells what to mend.
#include "app/CompanySettings.h"
#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "runtime/values/Decimal.h"
#include "sales/Iban.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

namespace tvx::app {
namespace {

QString withoutBlanks(QString text)
{
    // Only spaces are removed: "1234 5678" checks as "12345678" and passes, while a tab stays and
    // fails the pattern.
    return text.remove(u' ');
}

bool matches(const QString& text, const char16_t* pattern)
{
    // anchoredPattern makes the whole text match, so "CZ123x" fails rather than matching its
    // prefix.
    const QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromUtf16(pattern)));
    return re.match(text).hasMatch();
}

std::optional<SettingsProblem> problem(const char16_t* text, const char* field)
{
    return SettingsProblem{QString::fromUtf16(text), field};
}

std::optional<SettingsProblem> checkIdentity(const dict::Record& r)
{
    if (r["JMENO"].toText().trimmed().isEmpty())
        return problem(u"Vyplňte název firmy.", "JMENO");
    // A blank IČO passes; "123456789" has nine digits and is refused.
    if (const QString ico = withoutBlanks(r["ICO"].toText());
        !ico.isEmpty() && !matches(ico, u"[0-9]{1,8}"))
        return problem(u"IČO může obsahovat nejvýše 8 číslic a nic jiného.", "ICO");
    // Two letters, then 2 to 13 digits: "CZ 12345678" becomes "CZ12345678" and passes, "CZ1"
    // fails.
    if (const QString dic = withoutBlanks(r["DIC"].toText());
        !dic.isEmpty() && !matches(dic, u"[A-Za-z]{2}[0-9]{2,13}"))
        return problem(u"DIČ se píše jako kód státu a číslice, např. CZ12345678.", "DIC");
    if (const QString mail = r["E_MAIL"].toText().trimmed();
        !mail.isEmpty() && !matches(mail, u"[^@\\s]+@[^@\\s]+\\.[^@\\s]+"))
        return problem(u"E-mail musí být jedna adresa tvaru jmeno@firma.cz.", "E_MAIL");
    return std::nullopt;
}

std::optional<SettingsProblem> checkAccount(const dict::Record& r)
{
    // An empty account is allowed; otherwise the error text from czechIban is passed through
    // unchanged.
    const QString account = r["CISLO_UCTU"].toText().trimmed();
    if (account.isEmpty())
        return std::nullopt;
    if (const sales::IbanResult iban = sales::czechIban(account); !iban.ok())
        return SettingsProblem{iban.Error, "CISLO_UCTU"};
    return std::nullopt;
}

std::optional<SettingsProblem> checkRates(const dict::Record& r)
{
    // Only negative rates are refused; a rate of exactly 0 passes.
    if (r["KURZ_USD"].toDecimal() < Decimal(0))
        return problem(u"Kurz USD nesmí být záporný.", "KURZ_USD");
    if (r["KURZ_EUR"].toDecimal() < Decimal(0))
        return problem(u"Kurz EUR nesmí být záporný.", "KURZ_EUR");
    return std::nullopt;
}

std::optional<SettingsProblem> checkLogo(const dict::Record& r, const QString& dir)
{
    const QString logo = r["LOGO"].toText().trimmed();
    if (logo.isEmpty())
        return std::nullopt;
    // A relative logo name counts from `dir`, or from the working directory when `dir` is empty;
    // for an absolute name QFileInfo ignores the directory.
    const QFileInfo file(QDir(dir.isEmpty() ? QDir::currentPath() : dir), logo);
    if (!file.isFile())
        return SettingsProblem{
            QStringLiteral("Soubor loga \"") + logo + QStringLiteral("\" neexistuje."), "LOGO"};
    if (QImageReader reader(file.absoluteFilePath()); !reader.canRead())
        return SettingsProblem{QStringLiteral("Soubor loga \"") + logo +
                                   QStringLiteral("\" není obrázek, který program umí přečíst "
                                                  "(PNG, JPEG, BMP, SVG)."),
                               "LOGO"};
    return std::nullopt;
}

} // namespace

std::optional<SettingsProblem> checkCompanySettings(const CompanySettings& s, const QString& dir)
{
    const dict::Record r(dict::decl(dict::FileId::TARVENIX),
                         const_cast<char*>(s.Company.data())); // read only
    // The initializer list evaluates all four checks before the loop, so the logo file is probed
    // even when the name is missing. The loop then returns the first problem in this fixed order.
    for (auto found : {checkIdentity(r), checkAccount(r), checkRates(r), checkLogo(r, dir)})
        if (found)
            return found;
    // The rounding and rate problems carry an empty field, since they concern no field of the
    // company record.
    if (s.Rounding < 0 || s.Rounding >= int(std::size(RoundingLabels)))
        return problem(u"Zvolte způsob zaokrouhlení částek faktur.", "");
    if (const QString why = s.Rates.validate(); !why.isEmpty())
        return SettingsProblem{why, ""};
    return std::nullopt;
}

} // namespace tvx::app
