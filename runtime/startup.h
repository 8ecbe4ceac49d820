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
namespace extended {
class ExtendedUnit;
}

namespace runtime {

class RunState;

// The host's version, on a host that reports one.
struct HostVersion {
    int major = 0;
    int minor = 0;
};

// The module that the start-up enters last.
using Module = std::function<void(console::Console&, RunState&, extended::ExtendedUnit&)>;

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
    // The processor's traps taken over for the run, once the arithmetic is chosen and the host
    // version accepted, and their giving back at its end; the run state names the statement that
    // their report shows. Empty where nothing is taken over.
    std::function<void(const RunState&)> takeOverTraps = {};
    std::function<void()> giveBackTraps = {};
    StartupSeam seam = {};
};

// The start-up, the module, and the end of the run; returns the exit status. The start-up, in
// this order:
//  - refuses a host whose major version is below 2: the run ends at once with status 1, writing
//    nothing;
//  - sets up the stack: where it cannot, fatal error R6000 ends the run with status 255 and
//    nothing else happens;
//  - starts from a cleared run state;
//  - reads NO87: present, it selects the software arithmetic, and a value with a non-blank
//    character is written from that character on, with CR LF, as the first output; then sets up
//    the floating-point support, where it cannot, fatal error R6002;
//  - refuses a host version below 2.10: start-up failure wrongHostVersion;
//  - takes the processor's traps over (Platform::takeOverTraps);
//  - takes the console's state (openConsole), where it cannot, start-up failure
//    consoleInitFailure;
//  - takes where standard input and output are, and whether the console is a line terminal,
//    from the host (Host::redirection, asked once) into the run state;
//  - enters the module. Before the call the caller has put the terminal in raw mode, so that
//    Ctrl-C arrives as a key.
// The run's strings live in the free store, so there is no heap to set up; its running out
// (std::bad_alloc) anywhere is error outOfMemory of the statement in progress.
// A start-up failure writes CR LF, its message and CR LF, shows no prompt and leaves the console
// alone; its status is 1, like that of a reported run-time error, since the run did not do its
// work. The host state that the start-up changed is put back by the caller's platform objects.
int startProgram(const Platform& platform);

}  // namespace runtime
