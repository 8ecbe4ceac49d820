/*
 * Answers the command line or starts the dialogue, handing the host a ProgramRun to call back with
 * its screen or without one. Faults are first caught with a fatal text; once startProgram has a
 * run state, takeOverTraps replaces that with a report of the current statement. The screen is put
 * back before a status or an exception leaves onScreen.
 */
#include "runtime/program_main.h"

#include <utility>

#include "platform/null_display.h"
#include "platform/null_keyboard.h"
#include "runtime/command_line.h"
#include "runtime/support/run_state.h"
#include "runtime/support/runtime_error.h"

namespace runtime {

int ProgramRun::onScreen(platform::Display& display, platform::Keyboard& keyboard,
                         platform::Host& host, const ScreenEnds& ends) const {
    Platform platform{display, keyboard, host, {}, {}, seam};
    if (faults.catchFaults) {
        platform.takeOverTraps = [this](const RunState& run) { takeOverFaults(run); };
        platform.giveBackTraps = faults.releaseFaults;
    }
    int status;
    try {
        status = startProgram(platform);
    } catch (...) {
        (ends.afterFault ? ends.afterFault : ends.afterRun)();
        throw;
    }
    ends.afterRun();
    return status;
}

int ProgramRun::withoutScreen(platform::Host& host) const {
    platform::NullDisplay display;
    platform::NullKeyboard keyboard;
    // The empty lambda serves both ends: afterRun is called unconditionally, and an empty
    // std::function would throw.
    return onScreen(display, keyboard, host, {[] {}});
}

void ProgramRun::takeOverFaults(const RunState& run) const {
    // Passes the address of the offset, not its value, so the report can follow the statement in
    // progress; run must therefore outlive the hook.
    faults.catchFaults(reportBeforeOffset(codeOf(ErrorCode::divisionByZero)), &run.statementOffset,
                       "\r\n", statusError);
}

int runProgram(const ProgramHost& host, StartupSeam seam) {
    const FaultHooks& faults = host.faults;
    if (faults.catchFaults) {
        faults.catchFaults(fatalText(FatalError::integerDivideByZero), nullptr, "", statusFatal);
    }
    const int status = host.run(ProgramRun(faults, std::move(seam)));
    if (faults.releaseFaults) faults.releaseFaults();
    return status;
}

int programMain(int argc, const char* const* argv, const ProgramHost& host) {
    const CommandLineAnswer answer = answerCommandLine(argc, argv, host.usage);
    if (!answer.runDialogue) {
        host.writeAnswer(answer.standardOutput, false);
        host.writeAnswer(answer.standardError, true);
        return answer.status;
    }
    return runProgram(host);
}

}  // namespace runtime
