#include "platform/posix/program.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/console.h"
#include "platform/ansi_display.h"
#include "platform/null_display.h"
#include "platform/null_keyboard.h"
#include "platform/posix/environment.h"
#include "platform/posix/host.h"
#include "platform/posix/keyboard.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"
#include "runtime/run_end.h"
#include "runtime/run_state.h"
#include "runtime/runtime_error.h"

namespace platform {
namespace {

// After a stop and a continue the terminal is the run's again and shows the screen as it was.
// The keyboard asks at every wait cut short by a signal; this keyboard asks also before each
// wait, for a continue that came while the program was busy.
class ContinuingKeyboard final : public Keyboard {
public:
    ContinuingKeyboard(PosixKeyboard& keys, PosixTerminal& terminal, AnsiDisplay& display)
        : keys(keys), terminal(terminal), display(display) {
        keys.setInterruptHook([this] { takeContinue(); });
    }
    ~ContinuingKeyboard() override { keys.setInterruptHook(nullptr); }
    ContinuingKeyboard(const ContinuingKeyboard&) = delete;
    ContinuingKeyboard& operator=(const ContinuingKeyboard&) = delete;

    KeyPress readKey() override {
        takeContinue();
        return keys.readKey();
    }
    bool keyWaiting() override {
        takeContinue();
        return keys.keyWaiting();
    }
    void discardPending() override { keys.discardPending(); }

    void takeContinue() {
        if (terminal.isGone() || !platform::takeContinue(terminal.fd())) return;
        terminal.resume();
        display.redraw();
    }

private:
    PosixKeyboard& keys;
    PosixTerminal& terminal;
    AnsiDisplay& display;
};

// Standard output, and what of it goes to the terminal kept in the display's copy of the cells:
// the report, "*Break*" and the end prompt, so that a redraw shows them.
class TerminalOutputHost final : public Host {
public:
    TerminalOutputHost(PosixHost& host, AnsiDisplay& display)
        : host(host), display(display), outputIsTerminal(host.outputIsConsole()) {}

    bool inputIsConsole() override { return host.inputIsConsole(); }
    bool outputIsConsole() override { return outputIsTerminal; }
    void writeOutput(std::string_view bytes) override {
        host.writeOutput(bytes);
        if (outputIsTerminal) display.keepDirectOutput(bytes);
    }
    int readInputByte() override { return host.readInputByte(); }
    std::optional<std::string> environment(const char* name) override {
        return host.environment(name);
    }
    void pause(int milliseconds) override { host.pause(milliseconds); }

private:
    PosixHost& host;
    AnsiDisplay& display;
    bool outputIsTerminal;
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

int runOnTerminal(PosixTerminal& terminal, PosixHost& posixHost, const runtime::StartupSeam& seam) {
    PosixKeyboard posixKeyboard(terminal, PosixKeyboard::escDelayFrom(std::getenv("ESCDELAY")));
    const bool keysFromTerminal = posixHost.inputIsConsole();
    const TerminalTraits traits = terminalTraitsOfThisProcess();
    // The Linux console's keypad sends its own forms once keypad-transmit mode is on.
    posixKeyboard.linuxKeypad(traits.linuxConsole);
    AnsiDisplay display(terminal, traits, keysFromTerminal ? &posixKeyboard : nullptr);
    ContinuingKeyboard keyboard(posixKeyboard, terminal, display);
    TerminalOutputHost host(posixHost, display);
    // Ctrl-C, Ctrl-Z and Ctrl-\ arrive as keys from here on.
    if (keysFromTerminal) terminal.enterRawMode();
    int status;
    try {
        status = runtime::startProgram(
            {display, keyboard, host, takeOverFaults, releaseProcessorFaults, seam});
    } catch (...) {
        // A fault of the program itself: the terminal is put back all the same.
        display.flush();
        terminal.restore();
        throw;
    }
    display.flush();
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
    if (auto terminal = PosixTerminal::openControlling()) {
        PosixHost host(terminal.get());
        status = runOnTerminal(*terminal, host, seam);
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
