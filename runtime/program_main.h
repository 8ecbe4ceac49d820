#pragma once
// The one main of every build, which each host fills in: the command line answered before
// anything touches the terminal; then the run, on the host's display and keyboard or else on the
// null ones, with the processor's faults caught around it where the host catches them and the
// host's screen put back should a fault of the program itself escape.

#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/command_line.h"
#include "runtime/startup.h"

namespace runtime {

// How a host catches the processor's faults (platform/faults.h); empty where none can reach the
// program.
struct FaultHooks {
    void (*catchFaults)(std::string_view before, const std::uint16_t* offset,
                        std::string_view after, int status) = nullptr;
    void (*releaseFaults)() = nullptr;
};

// What puts the host's screen back: after a run that returns, and should a fault of the program
// itself (an exception) escape the run, which then goes on up.
struct ScreenEnds {
    std::function<void()> afterRun;
    std::function<void()> afterFault = {};  // afterRun where empty
};

// The run of the dialogue on what the host found. Each call runs it once; returns the status.
class ProgramRun {
public:
    ProgramRun(FaultHooks faults, StartupSeam seam) : faults(faults), seam(std::move(seam)) {}

    // On the host's screen, which ends puts back.
    int onScreen(platform::Display& display, platform::Keyboard& keyboard, platform::Host& host,
                 const ScreenEnds& ends) const;
    // Without a screen: the null display and keyboard; the dialogue is the text of the streams.
    int withoutScreen(platform::Host& host) const;

private:
    // The processor's faults as the start-up takes them over: an integer fault cannot happen
    // (the program does no integer division or overflowing arithmetic), but should one come all
    // the same it is reported as the division by zero of the statement in progress.
    void takeOverFaults(const RunState& run) const;

    FaultHooks faults;
    StartupSeam seam;
};

// What a host fills in.
struct ProgramHost {
    // What the usage says of the host (usageText).
    HostUsage usage;
    // Writes an answer of the command line (LF line ends) to standard output, or with toError to
    // standard error; a failure is ignored.
    void (*writeAnswer)(std::string_view text, bool toError);
    // What the host sets up for the whole run (its signals, its control events), then the run
    // through run.onScreen or run.withoutScreen, with the host's state put back afterwards.
    // Returns the exit status.
    std::function<int(const ProgramRun& run)> run;
    // How the processor's faults are caught; none where empty.
    FaultHooks faults = {};
};

// The run alone: from the start on, a processor fault has only its fatal text until the start-up
// takes the faults over; then host.run; then the faults are given back. Returns the status.
int runProgram(const ProgramHost& host, StartupSeam seam = {});

// main: the command line (answerCommandLine with the host's usage), the answer written and its
// status returned, or else runProgram.
int programMain(int argc, const char* const* argv, const ProgramHost& host);

}  // namespace runtime
