#pragma once
// The signals of a run on this host: how each one ends, stops or continues the run, with the
// terminal put back before the process leaves it.
//
// The handlers do only async-signal-safe work: they put the terminal back from its static restore
// record (restoreTerminalFromSignal), write a prepared text, set a flag, and end or stop the
// process. What needs the program's objects (taking raw mode again and redrawing after a
// continue) happens later, on the program's own path, through takeContinue().

#include <cstdint>
#include <string_view>

namespace platform {

// Installs the handlers for the run:
//  - SIGTERM, SIGHUP, SIGQUIT and SIGINT (which only another process can send, since the
//    terminal's keys send none): the terminal is put back, then the signal is raised again with
//    its default action, so that the caller sees the process killed by it;
//  - SIGTSTP: the terminal is put back and the process stops; SIGCONT: noted for takeContinue;
//  - SIGABRT, and SIGSEGV, SIGBUS and SIGILL where no sanitizer takes them: likewise, so that
//    not even a fault of the program leaves the terminal in the run's modes;
//  - SIGPIPE: ignored, so that a closed pipe is a failed write and the run goes on.
// A signal that was ignored when the program started (nohup, a background job of a
// non-interactive shell) stays ignored.
void installRunSignals();

// Whether the process was continued after a stop since the last call, and is now in the
// terminal's foreground (terminalFd's process group is its own); a continue in the background
// stays noted until the process comes to the foreground. Clears the note when it answers true.
bool takeContinue(int terminalFd);

// Processor faults (SIGFPE): the handler puts the terminal back, writes `before`, the offset read
// from *offset at the fault as four upper-case hexadecimal digits (none when offset is null), and
// `after` to standard output, and ends the process with status at once. The texts are copied;
// their total length is at most 200 bytes. A later call replaces the report.
void catchProcessorFaults(std::string_view before, const std::uint16_t* offset,
                          std::string_view after, int status);
// The disposition of SIGFPE that the program found at start, again.
void releaseProcessorFaults();

// Ends the process as signal would, with its default action; where that does not end it (the
// signal was ignored at start), with status 128 + signal.
[[noreturn]] void endAsIfBy(int signal);

}  // namespace platform
