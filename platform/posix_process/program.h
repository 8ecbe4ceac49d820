#pragma once
// The program of a POSIX process: what the main of every host whose program is one does around
// the host's own run, so that a host names only what it runs on.

#include <functional>

#include "runtime/program_main.h"

namespace platform {

// What a host of a POSIX process gives; posixProcessProgram makes the rest.
struct PosixProgram {
    runtime::HostUsage usage;
    // What puts the host's screen back from a signal handler: async-signal-safe, or null for
    // nothing to put back (installRunSignals).
    void (*restoreScreen)() noexcept = nullptr;
    // The run on what the host finds (its console, display and keyboard with run.onScreen, or none
    // with run.withoutScreen), each with its PosixHost. Returns the exit status.
    std::function<int(const runtime::ProgramRun& run)> run;
};

// The program of a POSIX process around the host's pieces: the command line answered on standard
// output and standard error; the processor's faults caught (SIGFPE); the run's signals installed
// with restoreScreen, then the host's run. A run whose console went away (runtime::statusHangup)
// ends the process as if killed by SIGHUP.
runtime::ProgramHost posixProcessProgram(PosixProgram program);

// main of a POSIX process: SIGPIPE ignored for the whole process (a closed pipe is a failed
// write, which the program ignores, not a reason to die), then runtime::programMain.
int posixProcessMain(int argc, const char* const* argv, const runtime::ProgramHost& program);

}  // namespace platform
