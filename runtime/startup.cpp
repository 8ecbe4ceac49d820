#include "runtime/startup.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "console/console.h"
#include "dialogue/conversion_dialogue.h"
#include "platform/host.h"
#include "runtime/extended.h"
#include "runtime/run_state.h"
#include "runtime/runtime_error.h"

namespace runtime {
namespace {

constexpr std::uint16_t breakCode = 0x800D;
constexpr std::uint16_t firstStartupFailure = 0x9800;
constexpr std::uint16_t consoleInitFailure = 0x9801;
constexpr std::uint16_t keyPromptText = 0x8007;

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

// "Hit any key to return to system": a short pause, then one whole key, whatever was typed
// before the prompt appeared.
void keyPrompt(console::Console& console) {
    console.writeStraight("\r\n");
    console.writeStraight(messageText(keyPromptText));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    console.discardKeys();
    console.readKeyNoEcho();
    console.discardKeys();
    console.writeStraight("\r\n");
}

int endOfRun(console::Console& console, RunState& run, int status) {
    if (run.lastErrorCode < firstStartupFailure) {
        if (run.lastErrorCode != 0 && !run.inputRedirected && !run.outputRedirected) {
            keyPrompt(console);
        }
        console.restoreConsole();
    }
    return status;
}

}  // namespace

int startProgram(const Platform& platform) {
    RunState run;
    const No87Setting no87 = readNo87(platform.host);
    if (!no87.shown.empty()) platform.host.writeOutput(no87.shown);
    ExtendedUnit arithmetic(chooseExtended(no87.present));
    console::Console console(platform.display, platform.keyboard, platform.host, run);

    try {
        if (!console.openConsole()) {
            throw ProgramEnd{EndKind::startupFailure, consoleInitFailure, 0};
        }
        run.outputRedirected = !platform.host.outputIsConsole();
        run.inputRedirected = !platform.host.inputIsConsole();
        dialogue::runConversionDialogue(console, run, arithmetic);
    } catch (const ProgramEnd& end) {
        switch (end.kind) {
            case EndKind::normal:
                run.lastErrorCode = 0;
                return endOfRun(console, run, statusNormal);
            case EndKind::runtimeError:
            case EndKind::startupFailure:
                run.lastErrorCode = end.code;
                console.writeStraight(reportText(end.code, end.offset));
                return endOfRun(console, run, statusError);
            case EndKind::breakKey:
                console.discardKeys();
                run.lastErrorCode = breakCode;
                console.writeStraight(messageText(breakCode));
                return endOfRun(console, run, statusBreak);
            case EndKind::fatalError:
                platform.host.writeOutput(fatalText(static_cast<std::uint8_t>(end.code)));
                return endOfRun(console, run, statusFatal);
            case EndKind::hangup:
                return statusError;
        }
    }
    return statusNormal;
}

}  // namespace runtime
