#pragma once
// What every procedure thread relies on and start-up sets up once, before the first procedure
// thread runs: the shared services are process-wide and each thread makes its own managers
// from them at first use, so a thread started earlier would keep plain ones.

namespace tvx::app {

// Shows the error manager's messages as message boxes of the window runtime, gives every
// dictionary file its table-driven file manager (defaults of new records, field checks) and
// installs the Czech texts of the record-file runtime's error codes. Calling it again changes
// nothing.
void prepareProcedureServices();

// Installs the runtime's Czech texts: the error texts of the record-file runtime and the
// labels of the message-box buttons. (Month names and the morning/afternoon marks of the
// pictures are Czech from the start.)
void installRuntimeTexts();

} // namespace tvx::app
