#pragma once
// The work of a year transfer: the fifteen document files of the current accounting year set
// aside under the year's archive names, empty files in their place, and a settings record for
// the next year, all in one switch (see FileSwitch) or not at all.
//
//     YearTransfer t;
//     if (auto p = t.prepare(); !p.ok()) ... nothing was renamed
//     if (!t.commit()) ... nothing was renamed
//
// prepare() checks every condition and builds the new files beside the old ones; only
// commit() renames, and a failure there puts every file back.

#include "maint/DataLock.h"

#include <QString>
#include <functional>
#include <vector>

namespace tvx::maint {

// Why a transfer cannot be made.
struct TransferProblem {
    QString file; // the file concerned
    int code = 0; // the runtime's error code to report for `file`, or 0 with `text`
    QString text; // the user's text when `code` is 0
    bool ok() const { return code == 0 && text.isEmpty(); }
};

class YearTransfer {
public:
    YearTransfer() = default;
    ~YearTransfer(); // removes what prepare() built unless commit() used it

    // Checks, in the working directory: no other open uses the document files or the settings
    // file (they stay held), the year being closed is the current year of the settings file and
    // the year chosen at login, no archive name of that year is taken (whatever its case), and
    // builds the empty files and the next year's settings. `afterStep` is called after each
    // built file.
    TransferProblem prepare(const std::function<void()>& afterStep = {});
    // The year being closed (two digits), known after prepare().
    int year() const { return year_; }

    // Renames everything in one switch. True when the new year is in place; false when every
    // file is as it was, with error().
    bool commit();
    const QString& error() const { return error_; }

    // The journal of the switch in the data directory.
    static const QString& journalName();

private:
    TransferProblem readYear();
    TransferProblem buildNewFiles(const std::function<void()>& afterStep);
    void abandon();

    std::vector<QString> names_;    // plain names of the fifteen files
    std::vector<QString> archives_; // their archive names
    DataLock lock_, archiveLock_;
    int year_ = -1;
    QString error_;
    bool built_ = false;
};

} // namespace tvx::maint
