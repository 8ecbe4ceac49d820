#include "runtime/startup.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "console/console.h"
#include "dialogue/conversion_dialogue.h"
#include "platform/ansi_display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/null_display.h"
#include "platform/null_keyboard.h"
#include "platform/posix_host.h"
#include "platform/posix_keyboard.h"
#include "platform/posix_signals.h"
#include "platform/posix_terminal.h"
#include "runtime/extended.h"
#include "runtime/run_state.h"
#include "runtime/runtime_error.h"

namespace runtime {
namespace {

constexpr std::uint16_t wrongHostVersion = 0x9800;
constexpr std::uint16_t consoleInitFailure = 0x9801;
constexpr std::uint16_t outOfMemory = 7;
constexpr std::uint16_t divisionByZero = 11;
constexpr std::uint8_t stackOverflow = 0;     // R6000
constexpr std::uint8_t floatNotLoaded = 2;    // R6002
constexpr std::uint8_t integerDivideBy0 = 3;  // R6003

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

[[noreturn]] void failStartup(std::uint16_t code) {
    throw ProgramEnd{EndKind::startupFailure, code, 0};
}

// After a stop and a continue the terminal is the run's again and shows the screen as it was.
// The keyboard asks at every wait cut short by a signal; this keyboard asks also before each
// wait, for a continue that came while the program was busy.
class ContinuingKeyboard final : public platform::Keyboard {
public:
    ContinuingKeyboard(platform::PosixKeyboard& keys, platform::PosixTerminal& terminal,
                       platform::AnsiDisplay& display)
        : keys(keys), terminal(terminal), display(display) {
        keys.setInterruptHook([this] { takeContinue(); });
    }
    ~ContinuingKeyboard() override { keys.setInterruptHook(nullptr); }
    ContinuingKeyboard(const ContinuingKeyboard&) = delete;
    ContinuingKeyboard& operator=(const ContinuingKeyboard&) = delete;

    platform::KeyPress readKey() override {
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
    platform::PosixKeyboard& keys;
    platform::PosixTerminal& terminal;
    platform::AnsiDisplay& display;
};

// Standard output, and what of it goes to the terminal kept in the display's copy of the cells:
// the report, "*Break*" and the end prompt, so that a redraw shows them.
class TerminalOutputHost final : public platform::Host {
public:
    TerminalOutputHost(platform::PosixHost& host, platform::AnsiDisplay& display)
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

private:
    platform::PosixHost& host;
    platform::AnsiDisplay& display;
    bool outputIsTerminal;
};

// Start-up step 6 on this host: an integer fault cannot happen (the program does no integer
// division or overflowing arithmetic, and the sanitizers check it), but should SIGFPE arrive all
// the same it is reported as error 11 of the statement in progress.
void takeOverFaults(const RunState& run) {
    const std::string report = reportText(divisionByZero, 0);
    constexpr std::size_t digitsAndLineEnd = 6;  // "0000\r\n"
    platform::catchProcessorFaults(report.substr(0, report.size() - digitsAndLineEnd),
                                   &run.statementOffset, "\r\n", statusError);
}

int runOnTerminal(platform::PosixTerminal& terminal, platform::PosixHost& posixHost,
                  const StartupSeam& seam) {
    platform::PosixKeyboard posixKeyboard(
        terminal, platform::PosixKeyboard::escDelayFrom(std::getenv("ESCDELAY")));
    const bool keysFromTerminal = posixHost.inputIsConsole();
    const platform::TerminalTraits traits = platform::TerminalTraits::ofThisProcess();
    // The Linux console's keypad sends its own forms once keypad-transmit mode is on.
    posixKeyboard.linuxKeypad(traits.linuxConsole);
    platform::AnsiDisplay display(terminal, traits, keysFromTerminal ? &posixKeyboard : nullptr);
    ContinuingKeyboard keyboard(posixKeyboard, terminal, display);
    TerminalOutputHost host(posixHost, display);
    // Ctrl-C, Ctrl-Z and Ctrl-\ arrive as keys from here on.
    if (keysFromTerminal) terminal.enterRawMode();
    int status;
    try {
        status = startProgram(
            {display, keyboard, host, takeOverFaults, platform::releaseProcessorFaults, seam});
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

int startProgram(const Platform& platform) {
    const StartupSeam& seam = platform.seam;
    if (seam.hostVersion && seam.hostVersion->major < 2) return statusError;
    if (seam.stackSetUpFails) {
        // The run has no stack: nothing else of the end happens.
        platform.host.writeOutput(fatalText(stackOverflow));
        return statusFatal;
    }
    RunState run;
    console::Console console(platform.display, platform.keyboard, platform.host, run);
    std::optional<ExtendedUnit> arithmetic;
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
            if (seam.floatSetUpFails) throw ProgramEnd{EndKind::fatalError, floatNotLoaded, 0};
            arithmetic.emplace(chooseExtended(no87.present));
            if (seam.hostVersion && seam.hostVersion->major == 2 && seam.hostVersion->minor < 10) {
                failStartup(wrongHostVersion);
            }
            if (platform.takeOverTraps) {
                traps.taken = true;
                platform.takeOverTraps(run);
            }
            if (!console.openConsole()) failStartup(consoleInitFailure);
            run.outputRedirected = !platform.host.outputIsConsole();
            run.inputRedirected = !platform.host.inputIsConsole();
            if (seam.module) {
                seam.module(console, run, *arithmetic);
                run.endProgram();
            }
            dialogue::runConversionDialogue(console, run, *arithmetic);
        } catch (const std::bad_alloc&) {
            // The strings of the console and the dialogue are the run's only dynamic memory; no
            // trap takes this error back.
            run.clearErrorTrap();
            throw ProgramEnd{EndKind::runtimeError, outOfMemory, run.statementOffset};
        }
    } catch (const ProgramEnd& end) {
        return endOfRun(end, console, platform.display, platform.host, run);
    }
}

int runProgram(const StartupSeam& seam) {
    platform::installRunSignals();
    // Until the start-up takes the processor's traps over, a fault has only its fatal text.
    const std::string early = fatalText(integerDivideBy0);
    platform::catchProcessorFaults(early, nullptr, "", statusFatal);
    int status;
    if (auto terminal = platform::PosixTerminal::openControlling()) {
        platform::PosixHost host(terminal.get());
        status = runOnTerminal(*terminal, host, seam);
    } else {
        platform::PosixHost host(nullptr);
        platform::NullDisplay display;
        platform::NullKeyboard keyboard;
        status = startProgram(
            {display, keyboard, host, takeOverFaults, platform::releaseProcessorFaults, seam});
    }
    platform::releaseProcessorFaults();
    if (status == statusHangup) platform::endAsIfBy(SIGHUP);
    return status;
}

}  // namespace runtime
