#include "platform/posix/program.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/null_display.h"
#include "platform/posix/continuing_keyboard.h"
#include "platform/posix/environment.h"
#include "platform/posix/input_source.h"
#include "platform/posix/line_terminal.h"
#include "platform/posix/terminal.h"
#include "platform/posix_process/host.h"
#include "platform/posix_process/write_all.h"
#include "platform/vt/ansi_display.h"
#include "platform/vt/vt_keyboard.h"

namespace platform {
namespace {

int runOnTerminal(PosixTerminal& terminal, PosixHost& posixHost, const TerminalTraits& traits,
                  const runtime::ProgramRun& run) {
    PosixInputSource input(terminal);
    VtKeyboard keys(input, escDelayFrom(std::getenv("ESCDELAY")));
    const bool keysFromTerminal = !posixHost.redirection().input;
    // The Linux console's keypad sends its own forms once keypad-transmit mode is on.
    keys.linuxKeypad(traits.linuxConsole);
    keys.utf8Input(traits.utf8);
    AnsiDisplay display(terminal, traits, keysFromTerminal ? &keys : nullptr);
    ContinuingKeyboard keyboard(keys, input, terminal, display);
    // Ctrl-C, Ctrl-Z and Ctrl-\ arrive as keys from here on.
    if (keysFromTerminal) terminal.enterRawMode();
    // At the end what is left of the drawing and what puts the terminal back go at once.
    const auto finished = [&] {
        display.finish();
        terminal.restore();
    };
    const auto faulted = [&] {
        display.flush();
        terminal.restore();
    };
    return run.onScreen(display, keyboard, posixHost, {finished, faulted});
}

// On a terminal without a screen: nothing is drawn or asked, the dialogue is the text of the
// output stream, and the terminal's own line mode reads the answers.
int runOnLineTerminal(PosixTerminal& terminal, PosixHost& posixHost,
                      const runtime::ProgramRun& run) {
    LineTerminalHost host(posixHost, terminal);
    LineTerminalKeyboard keyboard(terminal, host);
    NullDisplay display;
    return run.onScreen(display, keyboard, host, {[&] { terminal.restore(); }});
}

// What --help says of this host.
constexpr runtime::HostUsage hostUsage = {
    "", "Ctrl-C",
    "A signal from another process that ends the program (SIGTERM, SIGHUP, SIGINT and the like) "
    "puts the terminal back first, then ends it by that signal."};

int runOnThisHost(const runtime::ProgramRun& run) {
    const char* cannotStop = nullptr;
    auto terminal = PosixTerminal::openControlling(STDIN_FILENO, STDOUT_FILENO, &cannotStop);
    if (cannotStop) {
        const std::string why = std::string(
                                    "geotime1: cannot wait for the terminal in the "
                                    "background (") +
                                cannotStop + "); running on without it\n";
        writeAll(STDERR_FILENO, why.data(), why.size());  // a failure is not reported
    }
    if (!terminal) {
        PosixHost host(-1);
        return run.withoutScreen(host);
    }
    PosixHost host(terminal->fd());
    // The terminal's capabilities are read only now that it will be drawn on; one without cursor
    // addressing (TERM=dumb) gets the dialogue as lines.
    const TerminalTraits traits = terminalTraitsOfThisProcess();
    return traits.capabilities.cursorAddressing ? runOnTerminal(*terminal, host, traits, run)
                                                : runOnLineTerminal(*terminal, host, run);
}

}  // namespace

runtime::ProgramHost posixProgram() {
    return posixProcessProgram({hostUsage, restoreTerminalFromSignal, runOnThisHost});
}

}  // namespace platform
