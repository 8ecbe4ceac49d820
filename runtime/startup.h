#pragma once
// The program's entry: start-up, the module, and the end of the run.

#include <functional>
#include <optional>

#include "runtime/run_end.h"

namespace platform {
class Display;
class Keyboard;
class Host;
}  // namespace platform
namespace console {
class Console;
}

namespace runtime {

class RunState;
class ExtendedUnit;

// The host's version, on a host that reports one.
struct HostVersion {
    int major = 0;
    int minor = 0;
};

// The module that the start-up enters last.
using Module = std::function<void(console::Console&, RunState&, ExtendedUnit&)>;

// Through this seam a test makes the start-up steps fail that cannot fail on this host, and
// enters a module of its own. Empty in the program.
struct StartupSeam {
    // This host reports no version, so both version checks pass.
    std::optional<HostVersion> hostVersion;
    bool stackSetUpFails = false;  // R6000
    bool floatSetUpFails = false;  // R6002
    // The conversion dialogue when empty; a module that returns ends the run normally.
    Module module;
};

// What the program runs on: the real terminal in the program, fakes in the tests.
struct Platform {
    platform::Display& display;
    platform::Keyboard& keyboard;
    platform::Host& host;
    // Start-up step 6, the processor's traps taken over for the run, and their giving back at its
    // end; the run state names the statement that their report shows. Empty where nothing is
    // taken over.
    std::function<void(const RunState&)> takeOverTraps = {};
    std::function<void()> giveBackTraps = {};
    StartupSeam seam = {};
};

// The start-up steps in order, the module, and the end of the run; returns the exit status. The
// steps as they apply on this host:
//  1. a host major version below 2 ends the run at once, writing nothing: a start-up failure;
//  2. a stack that cannot be set up: fatal error R6000, status 255, nothing else;
//  3. the run state is cleared;
//  4. NO87 in the environment selects the software arithmetic, and a value with a non-blank
//     character is written from that character on, with CR LF, as the first output; a
//     floating-point support that cannot be set up: fatal error R6002;
//  5. a host version below 2.10: start-up failure 0x9800;
//  6. the processor's traps (Platform::takeOverTraps);
//  7. openConsole: failing is start-up failure 0x9801;
//  9. whether standard output and standard input are redirected;
// 10. Ctrl-C arrives as a key: the terminal's raw mode, which the caller enters;
// 12. the module.
// Steps 8 and 11 have nothing to set up here: the run's strings live in the free store, and its
// running out (std::bad_alloc) anywhere is error 7 of the statement in progress.
// A start-up failure writes CR LF, its message and CR LF (nothing for step 1), shows no prompt
// and leaves the console alone; its status is 1, like that of a reported run-time error, since
// the run did not do its work. The host state that the start-up changed is put back by the
// caller's platform objects.
int startProgram(const Platform& platform);

}  // namespace runtime
