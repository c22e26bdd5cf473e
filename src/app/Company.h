#pragma once
// The firm's identity and document texts, loaded from the company record at start-up (and
// again when the company settings are saved) and read by the documents and their printing.
// Safe to read and write from any thread.

#include "runtime/settings/Globals.h"

namespace tvx::dict {
class Record;
}

namespace tvx::app {

// The program's version as the about window and the documents show it.
inline constexpr char16_t ProgramVersion[] = u"2.12";

struct Company {
    GloText<45> Jmeno;                // COMP:JMENO, cut to 45 characters
    GloText<1024> Fak_dodatek;        // invoice footer
    GloText<1024> Fak_text_dzlist;    // delivery-list text
    GloText<255> Fak_text_faktury;    // invoice text
    GloText<65> Obj_text;             // order text, cut to 65 characters
    GloText<255> Obj_dodatek;         // order footer
    GloText<1024> Vyd_dodatek;        // issue-note footer
    GloText<15> Ico;                  // identification number
    GloText<255> Logo;                // logo file
    GloNumber<int, 0, 255> Splatnost; // default days to payment
};

// The process-wide company globals.
Company& company();

// Takes the company record `comp` (TARVENIX) into the company globals and its module
// switches into the session: at start-up and after the company settings were saved.
void takeCompanyRecord(const dict::Record& comp);

} // namespace tvx::app
