#include "platform/posix/program.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/null_display.h"
#include "platform/null_keyboard.h"
#include "platform/posix/continuing_keyboard.h"
#include "platform/posix/environment.h"
#include "platform/posix/host.h"
#include "platform/posix/input_source.h"
#include "platform/posix/line_terminal.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"
#include "platform/posix/write_all.h"
#include "platform/vt/ansi_display.h"
#include "platform/vt/vt_keyboard.h"
#include "runtime/run_end.h"
#include "runtime/support/run_state.h"
#include "runtime/support/runtime_error.h"

namespace platform {
namespace {

// The processor's traps as the start-up takes them over on this host: an integer fault cannot
// happen (the program does no integer division or overflowing arithmetic, and the sanitizers
// check it), but should SIGFPE arrive all the same it is reported as division by zero of the
// statement in progress.
void takeOverFaults(const runtime::RunState& run) {
    catchProcessorFaults(
        runtime::reportBeforeOffset(runtime::codeOf(runtime::ErrorCode::divisionByZero)),
        &run.statementOffset, "\r\n", runtime::statusError);
}

int runOnTerminal(PosixTerminal& terminal, PosixHost& posixHost, const TerminalTraits& traits,
                  const runtime::StartupSeam& seam) {
    PosixInputSource input(terminal);
    VtKeyboard keys(input, escDelayFrom(std::getenv("ESCDELAY")));
    const bool keysFromTerminal = posixHost.inputIsConsole();
    // The Linux console's keypad sends its own forms once keypad-transmit mode is on.
    keys.linuxKeypad(traits.linuxConsole);
    keys.utf8Input(traits.utf8);
    AnsiDisplay display(terminal, traits, keysFromTerminal ? &keys : nullptr);
    ContinuingKeyboard keyboard(keys, input, terminal, display);
    // Ctrl-C, Ctrl-Z and Ctrl-\ arrive as keys from here on.
    if (keysFromTerminal) terminal.enterRawMode();
    int status;
    try {
        status = runtime::startProgram(
            {display, keyboard, posixHost, takeOverFaults, releaseProcessorFaults, seam});
    } catch (...) {
        // A fault of the program itself: the terminal is put back all the same.
        display.flush();
        terminal.restore();
        throw;
    }
    display.finish();
    terminal.restore();  // what is left of the drawing and what puts the terminal back, at once
    return status;
}

// On a terminal without a screen: nothing is drawn or asked, the dialogue is the text of the
// output stream, and the terminal's own line mode reads the answers.
int runOnLineTerminal(PosixTerminal& terminal, PosixHost& posixHost,
                      const runtime::StartupSeam& seam) {
    LineTerminalHost host(posixHost, terminal);
    LineTerminalKeyboard keyboard(terminal);
    NullDisplay display;
    int status;
    try {
        status = runtime::startProgram(
            {display, keyboard, host, takeOverFaults, releaseProcessorFaults, seam});
    } catch (...) {
        terminal.restore();
        throw;
    }
    terminal.restore();
    return status;
}

}  // namespace

int runProgram(const runtime::StartupSeam& seam) {
    installRunSignals();
    // Until the start-up takes the processor's traps over, a fault has only its fatal text.
    const std::string early = runtime::fatalText(runtime::FatalError::integerDivideByZero);
    catchProcessorFaults(early, nullptr, "", runtime::statusFatal);
    int status;
    const char* cannotStop = nullptr;
    auto terminal = PosixTerminal::openControlling(STDIN_FILENO, STDOUT_FILENO, &cannotStop);
    if (cannotStop) {
        const std::string why = std::string(
                                    "geotime1: cannot wait for the terminal in the "
                                    "background (") +
                                cannotStop + "); running on without it\n";
        writeAll(STDERR_FILENO, why.data(), why.size());  // a failure is not reported
    }
    if (terminal) {
        PosixHost host(terminal.get());
        // The terminal's capabilities are read only now that it will be drawn on; one without
        // cursor addressing (TERM=dumb) gets the dialogue as lines.
        const TerminalTraits traits = terminalTraitsOfThisProcess();
        status = traits.capabilities.cursorAddressing ? runOnTerminal(*terminal, host, traits, seam)
                                                      : runOnLineTerminal(*terminal, host, seam);
    } else {
        PosixHost host(nullptr);
        NullDisplay display;
        NullKeyboard keyboard;
        status = runtime::startProgram(
            {display, keyboard, host, takeOverFaults, releaseProcessorFaults, seam});
    }
    releaseProcessorFaults();
    if (status == runtime::statusHangup) endAsIfBy(SIGHUP);
    return status;
}

}  // namespace platform
