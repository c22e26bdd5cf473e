#pragma once
// The program's start-up and orderly end, in a fixed order of small steps:
//
//   1. check the runtime version (wrong version: end with code 0, nothing else happens)
//   2. claim the data directory unless /ForceRun (already claimed: tell the user, end)
//   3. start the text translator
//   4. open the settings store and restore the preserved globals
//   5. set the program icon
//   6. run the start-up initialisation
//   7. switch full-window dragging off if the platform has it on
//   8. run the main frame until it closes
//   9. save the preserved globals
//  10. give up the claim on the data directory
//  11. switch full-window dragging on again if step 7 switched it off
//  12. close the settings store, then the translator
//
// Everything that needs windows is a hook, so that the window runtime can plug in and tests
// can watch the order.

#include "app/StartOptions.h"

#include <QString>
#include <functional>
#include <optional>

namespace tvx::app {

// Exit code of a copy refused because another copy runs in the same directory.
constexpr int ExitAlreadyRunning = 1;

// Texts of the refusal message.
inline constexpr char16_t AlreadyRunningCaption[] = u"Stop";
inline constexpr char16_t AlreadyRunningText[] = u"Program je již spuštěn!";
// The program's icon.
inline constexpr char16_t ProgramIcon[] = u"Tarvenix.ico";

enum class MessageIcon { Information, Stop, Warning, Question };

struct StartupHooks {
    // Shows a message and waits until the user has read it.
    std::function<void(const QString& caption, const QString& text, MessageIcon icon)> message;
    // Sets the application's icon by name.
    std::function<void(const QString& iconName)> setProgramIcon;
    // The start-up initialisation. Returns nothing to go on, or the exit code with which the
    // program ends at once (the main frame does not run and the globals are not saved).
    std::function<std::optional<int>()> inicialize;
    // Switches full-window dragging off when it is on; returns true when it switched.
    std::function<bool()> disableFullWindowDrag;
    // Switches it on again.
    std::function<void()> restoreFullWindowDrag;
    // Runs the main frame until it closes. Returns nothing for an orderly end, or the exit
    // code of a program that ends at once (the globals are then not saved).
    std::function<std::optional<int>()> runMainFrame;
};

// The hooks of a program without a window system: messages on standard error as
// "Caption: text"; no icon; the initialisation counts the start; no window dragging; the
// main frame returns at once, or with `options.waitStdin` announces "running" on standard
// output and returns when standard input closes.
StartupHooks defaultHooks(const StartOptions& options);

// Runs steps 1 to 12 with `hooks` (every hook must be set) in the current directory, which
// is the data directory. Returns the process exit code: 0 after an orderly end and after a
// failed version check, ExitAlreadyRunning when refused, or the code a hook ended with.
int runStartup(const StartOptions& options, const StartupHooks& hooks);

} // namespace tvx::app
