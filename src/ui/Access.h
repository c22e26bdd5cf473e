#pragma once
// The logged-in user's rights, and the check every procedure behind a right makes when it
// starts. The main frame offers only the functions a user may choose; the procedures check
// again themselves, so that no other way of starting them (a script, a shortcut, a call from
// another procedure) gets round the rights.
//
//     int FAKTURY()
//     {
//         if (!ui::mayStart(ui::Right::Invoices))
//             return ui::RequestCancelled;
//         ...
//
// A list opened by another procedure for a choice (the request SelectRecord: the stock cards
// from an invoice item, the user texts from a calculation) is a part of the function that asks
// and needs no right of its own; the caller's right governs. So mayStart() must be called
// before the procedure takes its request.

namespace tvx::ui {

// The rights table, in the order the login copies them from the user record.
enum class Right {
    Always,   // set by every successful login: what needs only a login
    Invoices, // USR:ACS_FAKT: invoices and cash receipts
    Orders,   // USR:ACS_OBJ
    Jobs,     // USR:ACS_ZAK
    Costing,  // USR:ACS_KAL
    Stock,    // USR:ACS_SKL
    Repairs,  // USR:ACS_OPR
    Settings, // USR:ACS_CONFIG: settings and maintenance
};
inline constexpr int RightCount = 8;

// The process-wide table: read by every thread, written by the login. Each value is read and
// written in one step.
bool granted(Right r);
void grant(Right r, bool on);
// Withdraws every right: nobody is logged in.
void withdrawAllRights();

// True when the calling procedure may go on: the user has right `r`, or the procedure was
// opened for a choice (see above). Otherwise tells the user (a message box on the calling
// thread) and returns false; the procedure then ends at once, having done nothing.
bool mayStart(Right r);

} // namespace tvx::ui
