#include "runtime/startup.h"

#include <new>
#include <optional>
#include <string>

#include "console/console.h"
#include "dialogue/conversion_dialogue.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "runtime/extended/extended.h"
#include "runtime/support/run_state.h"
#include "runtime/support/runtime_error.h"

namespace runtime {
namespace {

// The NO87 setting: present selects the software arithmetic; a value with a non-blank character
// is shown, from that character on, as the first output of the run.
struct No87Setting {
    bool present = false;
    std::string shown;
};

No87Setting readNo87(platform::Host& host) {
    No87Setting setting;
    if (auto value = host.environment("NO87")) {
        setting.present = true;
        const auto first = value->find_first_not_of(' ');
        if (first != std::string::npos) setting.shown = value->substr(first) + "\r\n";
    }
    return setting;
}

[[noreturn]] void failStartup(ErrorCode code) {
    throw ProgramEnd{EndKind::startupFailure, codeOf(code), 0};
}

[[noreturn]] void failFatally(FatalError error) {
    throw ProgramEnd{EndKind::fatalError, static_cast<std::uint16_t>(error), 0};
}

}  // namespace

int startProgram(const Platform& platform) {
    const StartupSeam& seam = platform.seam;
    if (seam.hostVersion && seam.hostVersion->major < 2) return statusError;
    if (seam.stackSetUpFails) {
        // The run has no stack: nothing else of the end happens.
        platform.host.writeOutput(fatalText(FatalError::stackOverflow));
        return statusFatal;
    }
    RunState run;
    console::Console console(platform.display, platform.keyboard, platform.host, run);
    std::optional<extended::ExtendedUnit> arithmetic;
    // Given back after the end of the run, whichever way it ends.
    struct Traps {
        const Platform& platform;
        bool taken = false;
        ~Traps() {
            if (taken && platform.giveBackTraps) platform.giveBackTraps();
        }
    } traps{platform};
    try {
        try {
            const No87Setting no87 = readNo87(platform.host);
            if (!no87.shown.empty()) platform.host.writeOutput(no87.shown);
            if (seam.floatSetUpFails) failFatally(FatalError::floatNotLoaded);
            arithmetic.emplace(extended::chooseExtended(no87.present));
            if (seam.hostVersion && seam.hostVersion->major == 2 && seam.hostVersion->minor < 10) {
                failStartup(ErrorCode::wrongHostVersion);
            }
            if (platform.takeOverTraps) {
                traps.taken = true;
                platform.takeOverTraps(run);
            }
            if (!console.openConsole()) failStartup(ErrorCode::consoleInitFailure);
            run.setRedirection(platform.host.redirection());
            if (seam.module) {
                seam.module(console, run, *arithmetic);
                run.endProgram();
            }
            dialogue::runConversionDialogue(console, run, *arithmetic);
        } catch (const std::bad_alloc&) {
            // The strings of the console and the dialogue are the run's only dynamic memory; no
            // trap takes this error back (and none is set any more: its guard has gone).
            throw ProgramEnd{EndKind::runtimeError, codeOf(ErrorCode::outOfMemory),
                             run.statementOffset};
        }
    } catch (const ProgramEnd& end) {
        return endOfRun(end, console, platform.host, run);
    }
}

}  // namespace runtime
