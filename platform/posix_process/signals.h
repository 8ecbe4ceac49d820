#pragma once
// The signals of a run on this host: how each one ends, stops or continues the run, with the
// terminal put back before the process leaves it.
//
// The handlers do only async-signal-safe work: they put the screen back (the function given to
// installRunSignals) and a file's offset of standard input (giveBackUnreadInput),
// write what standard output gathered (writeGatheredOutputFromSignal) and a prepared text, set a
// flag, and end or stop the process. What needs the program's objects (taking raw mode again and
// redrawing after a continue) happens later, on the program's own path, through takeContinue().

#include "platform/faults.h"

namespace platform {

// Installs the handlers for the run; restoreScreen (async-signal-safe, or null for nothing to put
// back) is what each of them, and the report of a processor fault, first calls:
//  - every signal whose default action ends the process (SIGTERM, SIGHUP, SIGQUIT, SIGINT, which
//    only another process can send while the terminal's keys send none, SIGUSR1, SIGUSR2,
//    SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP, the real-time signals, and
//    on Linux SIGPWR, SIGSTKFLT and SIGIO): the terminal is put back, then the signal is raised
//    again with its default action, so that the caller sees the process killed by it;
//  - SIGTSTP: the terminal is put back and the process stops; SIGCONT: noted for takeContinue;
//  - SIGABRT, and SIGSEGV, SIGBUS and SIGILL where no sanitizer takes them: likewise, so that
//    not even a fault of the program leaves the terminal in the run's modes.
// SIGPIPE is main's to ignore, for the whole process.
// A signal that was ignored when the program started (nohup, a background job of a
// non-interactive shell) stays ignored.
void installRunSignals(void (*restoreScreen)() noexcept);

// Whether the process was continued after a stop since the last call, and is now in the
// terminal's foreground (terminalFd's process group is its own); a continue in the background
// stays noted until the process comes to the foreground. Clears the note when it answers true.
bool takeContinue(int terminalFd);

// While on, SIGINT (the terminal's interrupt key while a line is read in the terminal's own line
// mode) is noted for takeInterrupt and cuts a wait short, instead of ending the run; off, it ends
// the run again. A SIGINT ignored at start stays ignored.
void noteInterrupts(bool on);
// Whether SIGINT came while noted since the last call; clears the note.
bool takeInterrupt();

// In the background, stops the process group with signal (SIGTTIN or SIGTTOU, as the terminal
// does to a job that touches it) until terminalFd's foreground process group is this process's.
// Null once in the foreground; otherwise why the stop cannot work: the signal is ignored or
// blocked, or the process group is orphaned (the system then discards the stop).
const char* waitForForeground(int terminalFd, int signal);

// The processor's faults (platform/faults.h) are SIGFPE: its report goes out after what standard
// output gathered. releaseProcessorFaults puts back the disposition that the program found.

// Ends the process as signal would, with its default action; where that does not end it (the
// signal was ignored at start), with status 128 + signal.
[[noreturn]] void endAsIfBy(int signal);

}  // namespace platform
