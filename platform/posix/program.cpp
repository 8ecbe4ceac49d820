#include "platform/posix/program.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/null_display.h"
#include "platform/null_keyboard.h"
#include "platform/posix/environment.h"
#include "platform/posix/keyboard.h"
#include "platform/posix/line_terminal.h"
#include "platform/posix/terminal.h"
#include "platform/posix_process/gathered_output.h"
#include "platform/posix_process/host.h"
#include "platform/posix_process/signals.h"
#include "platform/posix_process/write_all.h"
#include "platform/vt/ansi_display.h"
#include "runtime/run_end.h"
#include "runtime/support/run_state.h"
#include "runtime/support/runtime_error.h"

namespace platform {
namespace {

// After a stop and a continue the terminal is the run's again and shows the screen as it was;
// after a resize the screen is drawn again at once, fitted to the new size. The keyboard asks at
// every wait cut short by a signal (a resize wakes it too); this keyboard asks also before each
// wait, for a continue or a resize that came while the program was busy.
class ContinuingKeyboard final : public Keyboard {
public:
    ContinuingKeyboard(PosixKeyboard& keys, PosixTerminal& terminal, AnsiDisplay& display)
        : keys(keys), terminal(terminal), display(display) {
        keys.setInterruptHook([this] { takeContinue(); });
    }
    ~ContinuingKeyboard() override { keys.setInterruptHook(nullptr); }
    ContinuingKeyboard(const ContinuingKeyboard&) = delete;
    ContinuingKeyboard& operator=(const ContinuingKeyboard&) = delete;

    // What standard output gathered is written before each wait for a key.
    KeyPress readKey() override {
        takeContinue();
        writeGatheredOutput();
        return keys.readKey();
    }
    bool keyWaiting() override {
        takeContinue();
        return keys.keyWaiting();
    }
    void waitForAnyKey() override {
        takeContinue();
        writeGatheredOutput();
        keys.waitForAnyKey();
    }
    void discardPending() override { keys.discardPending(); }

    void takeContinue() {
        if (terminal.isGone()) return;
        if (platform::takeContinue(terminal.fd())) {
            terminal.resume();
            display.redraw();
        }
        if (terminal.resizePending()) display.flush();  // draws everything again, fitted
    }

private:
    PosixKeyboard& keys;
    PosixTerminal& terminal;
    AnsiDisplay& display;
};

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
    PosixKeyboard posixKeyboard(terminal, PosixKeyboard::escDelayFrom(std::getenv("ESCDELAY")));
    const bool keysFromTerminal = posixHost.inputIsConsole();
    // The Linux console's keypad sends its own forms once keypad-transmit mode is on.
    posixKeyboard.linuxKeypad(traits.linuxConsole);
    posixKeyboard.utf8Input(traits.utf8);
    AnsiDisplay display(terminal, traits, keysFromTerminal ? &posixKeyboard : nullptr);
    ContinuingKeyboard keyboard(posixKeyboard, terminal, display);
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
    installRunSignals(restoreTerminalFromSignal);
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
        PosixHost host(terminal->fd());
        // The terminal's capabilities are read only now that it will be drawn on; one without
        // cursor addressing (TERM=dumb) gets the dialogue as lines.
        const TerminalTraits traits = terminalTraitsOfThisProcess();
        status = traits.capabilities.cursorAddressing ? runOnTerminal(*terminal, host, traits, seam)
                                                      : runOnLineTerminal(*terminal, host, seam);
    } else {
        PosixHost host(-1);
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
