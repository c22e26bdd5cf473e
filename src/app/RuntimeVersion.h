#pragma once
// The program is built for major version 6 of its runtime; it refuses to run on another.

namespace tvx::app {

// Major version of the runtime this program is built for.
constexpr int RuntimeMajorVersion = 6;

// True when the program's own runtime major version is 6 and `qtVersion` (as qVersion()
// gives it, "6.4.2") has major version 6 as well. A null or malformed text is a failure.
bool runtimeVersionOk(int ownMajor, const char* qtVersion);
// The check for this build and the Qt library actually loaded.
bool runtimeVersionOk();

} // namespace tvx::app
