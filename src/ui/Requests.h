#pragma once
// What a caller asks of a procedure and what the procedure answers.
//
// The caller puts the request into its thread's request variable and runs the procedure; the
// procedure takes the request (and clears the variable) in its Init and returns a response.
// The numbers are part of the procedures' vocabulary: never change a value.

namespace tvx::ui {

enum RequestCode : int {
    NoRequest = 0,
    InsertRecord = 1, // add a record (the caller has primed and numbered it)
    ChangeRecord = 2, // change the current record
    DeleteRecord = 3, // delete the current record
    SelectRecord = 4, // a list returns the chosen record
    ViewRecord = 6,   // show the current record read-only
    SaveRecord = 7,   // internal: save the form's record and stay (the Save button)
};

enum ResponseCode : int {
    NoResponse = 0,
    RequestCompleted = 1,
    RequestCancelled = 2,
};

// The calling thread's request variable (0 when nothing is asked). Valid for the life of the
// thread; only the owning thread may use it.
int& GlobalRequest();

} // namespace tvx::ui
