#pragma once
// The calling thread's instances of the record files.
//
// Every thread has its own instance of every record file, with its own position and record
// buffer. An instance is made (closed) at the thread's first use of the file and is closed and
// destroyed when the thread ends. Instances are opened under the file's current disk name, so
// the per-year document files follow the accounting year chosen at login.

#include "dict/Dictionary.h"
#include "runtime/files/Errors.h"
#include "runtime/files/RecordFile.h"

#include <string>

namespace tvx::dict {

// The runtime's error "file may not be created": a missing file that the program must not
// create itself (the users and the company file come with the installation).
inline constexpr int NoCreateAttribute = ::tvx::NoCreateAttribute;

// The calling thread's instance of `id`. While the instance is closed its name is brought up
// to date (currentDiskName(), matched against the data directory as openFile() does) on
// every call, so the next open uses the current year's name.
RecordFile& threadFile(FileId id);

// Opens the calling thread's instance of `id` in `accessMode` under its current disk name.
// A missing file is created empty first when the file may be created; otherwise the open
// fails with NoCreateAttribute (54). Returns 0, 52 when the instance is already open, or the
// runtime's error code; the thread's file error state tells the details.
int openFile(FileId id, int accessMode = openmode::Shared);

// Creates `id` empty under its current disk name, as the installation supplies it: also the
// files the program itself may not create (users, company file). Any file of that name is
// replaced; nobody may have it open, the calling thread's instance included (5 otherwise).
// Returns 0 or the runtime's error code.
int installFile(FileId id);

// Closes every open instance of the calling thread (ignoring errors of single files).
void closeThreadFiles();

// The name under which `diskName` exists in the working directory when it exists under
// another upper/lower-case spelling (archives of earlier years are written in lower case:
// "fak_dat03.tps"); `diskName` itself when it exists exactly or not at all. Only the last
// path element is matched this way.
std::string resolveDiskName(const std::string& diskName);

} // namespace tvx::dict
