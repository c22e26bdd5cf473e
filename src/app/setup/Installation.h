#pragma once
// The installation of a data directory: the record files the program may not create itself
// (the company file and the user file), optionally a whole sample firm, and the marker
// "INSTALL.LOG" that makes the program's first start add its administrator.
//
// Nothing is overwritten by accident: a directory that already holds record files is refused
// unless the caller forces it. The files are first written into a staging folder inside the
// directory and moved into place only when all of them were written, so a failure leaves the
// directory as it was; a forced installation replaces exactly the files it writes.

#include <QString>
#include <cstdint>

namespace tvx::setup {

enum class Content {
    Plain, // the company file with one blank company record, an empty user file
    Demo,  // the sample firm in every record file, two accounting years
};

struct Request {
    QString Directory; // created when missing (with its parents)
    Content What = Content::Plain;
    bool Force = false; // replace record files that are already there
    std::int32_t Today; // day number the sample firm's dates are counted from
};

struct Outcome {
    int ExitCode = 0; // 0 done, 1 refused or failed
    QString Message;  // what was done or why not, in Czech, for the person at the terminal
};

// Installs as requested. The working directory is changed while the files are written and put
// back afterwards; the per-year file names end as the plain names. Call on a thread that has
// no dictionary file open.
Outcome install(const Request& request);

} // namespace tvx::setup
