#pragma once
// What the company settings form edits, read from and written to the data directory as one
// piece: the firm's record (TARVENIX, a single record kept under the owner password), the
// amount rounding of the current accounting year (SET:ZAOKROUHLOVANI of the last SETTINGS
// record in file order, the one a login takes as current) and the table of VAT rates.
//
// Both functions work on the calling thread's file instances and leave them closed.

#include "sales/VatTable.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace tvx::app {

struct CompanySettings {
    std::vector<char> Company; // the TARVENIX record buffer
    int Rounding = 2;          // the current year's amount rounding, 0..3
    sales::VatTable Rates;
    int Year = -1; // the current year (SET:UCETNI_ROK, two digits) as read; -1 none yet
};

// What is wrong with settings that a user typed: the first problem found, as a Czech sentence
// for the user, and the field of the company record it concerns ("CISLO_UCTU"; empty for the
// rounding and the rates).
struct SettingsProblem {
    QString Text;
    std::string Field;
};

// The rounding modes of invoice amounts, by mode 0..3, as the settings form offers them.
inline constexpr const char16_t* RoundingLabels[] = {
    u" Nezaokrouhlovat",
    u" Zaokrouhlovat nahoru na celé desetníky",
    u" Zaokrouhlovat nahoru na celé číslo",
    u" Zaokrouhlovat dolů na celé desetníky",
};

// Checks what the form lets a user type freely, before anything is written: the firm's name
// must be given; IČO is up to 8 digits; DIČ a two-letter country code and digits; the e-mail
// one address; the account a valid Czech account; the exchange rates not negative; the logo a
// picture file that can be read (a relative name counts from the data directory `dir`, the
// working directory when empty); the rounding one of the four modes; the rates a table that
// can be stored. nullopt when everything holds.
std::optional<SettingsProblem> checkCompanySettings(const CompanySettings& s,
                                                    const QString& dir = {});

// Reads the settings. Returns 0, or the runtime's error code of the file that failed (the
// thread's file error state tells which and why). A company file without a record reads as a
// blank record; a SETTINGS file without a record as rounding 2.
int loadCompanySettings(CompanySettings& out);

// Writes the settings: the company record (added when the file holds none), the rounding into
// the current year's record (a first record is added when there is none) and the rate table;
// each file is flushed. The rate table is checked first (VatTable::validate) and refused with
// InvalidDataFile before anything is written. Returns 0 or the error code of the first file
// that failed.
int saveCompanySettings(const CompanySettings& in);

} // namespace tvx::app
