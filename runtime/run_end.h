#pragma once
// The ends of the run: what each one writes, the end prompt, the console given back, and the
// exit status.

#include "runtime/support/run_state.h"

namespace platform {
class Host;
}
namespace console {
class Console;
}

namespace runtime {

// Exit statuses: the run's outcome, so that a script can tell how it went.
inline constexpr int statusNormal = 0;
inline constexpr int statusError = 1;  // a reported run-time error or a start-up failure
inline constexpr int statusBreak = 130;
inline constexpr int statusFatal = 255;
// The terminal went away: the process then ends as if killed by SIGHUP, which a shell shows as
// this status.
inline constexpr int statusHangup = 129;

// How long the end prompt waits before it discards the keys typed meanwhile and waits for one.
inline constexpr int keyPromptPauseMs = 50;

// The end of the run for an end that reached the top of the program. By end.kind:
//  - normal: nothing is written; status 0;
//  - runtimeError: the report (CR LF, message, location part, CR LF) written through at the
//    screen cursor; status 1;
//  - breakKey: pending keys discarded, "*Break*" written through after the typed text; 130;
//  - startupFailure: the report without location written plainly, before the console is the
//    program's; status 1;
//  - fatalError: "\r\nrun-time error " and the R60nn text of end.code, written plainly; 255;
//  - hangup: nothing at all, the terminal is not touched again; statusHangup.
// Then, when the run had started (no start-up failure): after an error or a break and with
// neither stream redirected the end prompt, "Hit any key to return to system" on a line of its
// own, ended by any key; the terminal cursor left at column 1 so that the shell's prompt does
// not overwrite the last text; restoreConsole. Returns the status.
int endOfRun(const ProgramEnd& end, console::Console& console, platform::Host& host, RunState& run);

}  // namespace runtime
