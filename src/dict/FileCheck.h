#pragma once
// Checking and rebuilding the record files of a data directory, and describing the
// declarations: the work of the repair program, kept here so that it can be tested.
//
// Everything goes through the record-file runtime's interface: a file is opened with its
// declaration (which finds damage, a foreign layout and keys that must be rebuilt), its
// storage is checked by the driver's own consistency check (verify()), it is counted,
// read record by record (which finds unreadable records and packed numbers that are not
// numbers), and every key is walked and compared with the records: the key must hold exactly
// the records that belong in it (all, or those whose key value is not empty when empty values
// are excluded), in ascending/descending order, without duplicates in a unique key. Every
// record is compared with the checksum written with it, which finds a changed value that still
// reads as a value; records written before the files kept checksums have none and pass.

#include "dict/Dictionary.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace tvx::dict {

struct FileReport {
    std::string label;    // the declaration's label: "FAK_DAT"
    std::string diskName; // the name found in the directory: "FAK_DAT.TPS", "fak_dat03.tps"
    bool present = false;
    std::int64_t records = -1; // -1 when the file could not be counted
    bool sound = false;
    std::vector<std::int64_t> damaged; // positions of records that fail their checksum
    std::int64_t unsummed = 0;         // records without a checksum yet (no fault)
    QString verdict; // "v pořádku" or what is wrong, one line (Czech, for the administrator)
};

// Checks every record file of directory `dir`: the files of the dictionary under their
// plain names and the archives of earlier years of the per-year files ("fak_dat03.tps"),
// names matched without regard to case. A missing file that the program creates when needed
// is reported as missing but sound; a missing file that it cannot create is not sound.
// With `rebuild`, every present file first has its keys rebuilt and is packed. Files are
// opened read-only and deny-write for checking (exclusive for rebuilding), so a file in use
// by a running program is reported, not touched. The working directory is not changed.
std::vector<FileReport> checkDirectory(const QString& dir, bool rebuild);

// Checks one file at `path` against declaration `d` (rebuilding first when asked).
FileReport checkFile(const FileDecl& d, const std::string& path, bool rebuild);

// One line per report: disk name, record count and verdict.
QString formatReport(const FileReport& r);

// Every declaration in readable form: label, disk name, record size, then the fields with
// type, offset and size, then the keys with components and attributes.
QString describeDictionary();

} // namespace tvx::dict
