#pragma once
// The company settings form "Nastavení programu": the firm, its document texts, exchange rates
// and rounding, printing options and module switches, the VAT rates, the warehouses and the
// users, on tabs of one window. It runs on the calling thread (the main frame's) and returns
// when the window closes.
//
// OK checks everything typed (checkCompanySettings) and refuses with a Czech message, on the
// tab of the field concerned, before anything is written; then it writes the firm's record,
// the current year's rounding and the rate table as one piece (saveCompanySettings) and takes
// the new values into the program at once: the company globals and module switches, the
// rounding of the logged-in year, the printer choice and the preview. The warehouses and the
// users are lists of their own files, written as each of their forms saves.

namespace tvx::app {

// The form; returns RequestCompleted when the settings were saved, else RequestCancelled.
int UpdateTARVENIX();

// The warehouse's form for the thread's request (insert, change, delete, view).
int UpdateSKLADY();

} // namespace tvx::app
