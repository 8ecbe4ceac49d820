// geotime1 on the Windows console: converts a longitude in degrees, minutes and seconds of arc
// into hours, minutes and seconds of time.

#include <string>
#include <string_view>

#include "platform/null_display.h"
#include "platform/null_keyboard.h"
#include "platform/windows/console.h"
#include "platform/windows/control_handler.h"
#include "platform/windows/display.h"
#include "platform/windows/host.h"
#include "platform/windows/keyboard.h"
#include "runtime/command_line.h"
#include "runtime/run_end.h"
#include "runtime/startup.h"
#include "runtime/support/run_state.h"
#include "runtime/support/runtime_error.h"

namespace {

// Start-up step 6 on this host: an integer fault cannot happen (the program does no integer
// division or overflowing arithmetic), but should one come all the same it is reported as error
// 11 of the statement in progress.
void takeOverFaults(const runtime::RunState& run) {
    platform::catchProcessorFaults(
        runtime::reportBeforeOffset(runtime::codeOf(runtime::ErrorCode::divisionByZero)),
        &run.statementOffset, "\r\n", runtime::statusError);
}

int runOnConsole(platform::WindowsConsole& console, platform::WindowsHost& host) {
    const bool keysFromConsole = host.inputIsConsole();
    platform::WindowsDisplay display(console);
    platform::WindowsKeyboard keyboard(console.input(), keysFromConsole);
    // Ctrl-C arrives as a key from here on.
    if (keysFromConsole) console.enterRawMode();
    int status;
    try {
        status = runtime::startProgram(
            {display, keyboard, host, takeOverFaults, platform::releaseProcessorFaults});
    } catch (...) {
        // A fault of the program itself: the console is put back all the same.
        display.flush();
        console.restore();
        throw;
    }
    display.flush();
    console.restore();
    return status;
}

int runProgram() {
    platform::installControlHandler();
    // Until the start-up takes the processor's faults over, a fault has only its fatal text.
    platform::catchProcessorFaults(runtime::fatalText(runtime::FatalError::integerDivideByZero),
                                   nullptr, "", runtime::statusFatal);
    platform::WindowsHost host;
    int status;
    if (auto console = platform::WindowsConsole::open()) {
        status = runOnConsole(*console, host);
    } else {
        platform::NullDisplay display;
        platform::NullKeyboard keyboard;
        status = runtime::startProgram(
            {display, keyboard, host, takeOverFaults, platform::releaseProcessorFaults});
    }
    platform::releaseProcessorFaults();
    return status;
}

// The answer's texts have LF line ends; a Windows console program writes CR LF, as the run does.
void writeLines(std::string_view text, DWORD handle) {
    std::string lines;
    for (char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    platform::WindowsHost(nullptr, GetStdHandle(handle)).writeOutput(lines);
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before anything touches the console.
    const runtime::CommandLineAnswer answer = runtime::answerCommandLine(argc, argv);
    if (!answer.runDialogue) {
        writeLines(answer.standardOutput, STD_OUTPUT_HANDLE);
        writeLines(answer.standardError, STD_ERROR_HANDLE);
        return answer.status;
    }
    return runProgram();
}
