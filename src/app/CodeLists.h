#pragma once
// The code lists and the user list, each a list procedure with its update form. Each runs on
// the calling procedure thread; started from the menu it keeps a single copy. A caller that
// puts SelectRecord into its thread's request variable gets the list as a lookup: on
// RequestCompleted the chosen record is the current record of the list's file.

#include <QString>
#include <optional>

namespace tvx::app {

int KATEGORIE(); // categories, KAT_DAT
int DRUHY();     // kinds, POU_DAT
int JEDNOTKY();  // units of measure, MJ_DAT
int TEXTY();     // user texts, TEXTY
int UZIVATELE(); // users and their rights, USER_DAT

// The user's form for the thread's request (insert, change, delete, view), as the user list
// runs it.
int UpdateUSER();

// The user-text button of forms: the list of user texts as a lookup; the chosen text, nullopt
// when the user chose none.
std::optional<QString> chooseUserText();

} // namespace tvx::app
