// ThreadSanitizer cannot see the synchronisation inside the uninstrumented Qt libraries (their
// own thread pool and atomics), so races reported with both sides inside Qt are false alarms.
// Races in our code stay reported: the back end hands calls to the GUI thread through a plain
// mutex that the sanitizer sees. Harmless in builds without the sanitizer.
extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions()
{
    return "race:libQt6Core.so.6\n"
           "race:libQt6Gui.so.6\n"
           "race:libQt6Widgets.so.6\n";
}
