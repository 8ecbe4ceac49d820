// geotime1: converts a longitude in degrees, minutes and seconds of arc into hours, minutes and
// seconds of time.

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/ansi_display.h"
#include "platform/null_display.h"
#include "platform/null_keyboard.h"
#include "platform/posix_host.h"
#include "platform/posix_keyboard.h"
#include "platform/posix_terminal.h"
#include "runtime/command_line.h"
#include "runtime/startup.h"

namespace {

int runOnTerminal(platform::PosixTerminal& terminal, platform::PosixHost& host) {
    platform::PosixKeyboard keyboard(
        terminal, platform::PosixKeyboard::escDelayFrom(std::getenv("ESCDELAY")));
    const bool keysFromTerminal = host.inputIsConsole();
    platform::AnsiDisplay display(terminal, platform::TerminalTraits::ofThisProcess(),
                                  keysFromTerminal ? &keyboard : nullptr);
    if (keysFromTerminal) terminal.enterRawMode();
    const int status = runtime::startProgram({display, keyboard, host});
    display.flush();
    terminal.restore();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const int shown = runtime::answerCommandLine(std::string_view(argv[1]));
        if (shown >= 0) return shown;
    }
    // A closed pipe is a failed write, which the program ignores, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    auto terminal = platform::PosixTerminal::openControlling();
    platform::PosixHost host(terminal.get());
    if (terminal) return runOnTerminal(*terminal, host);
    platform::NullDisplay display;
    platform::NullKeyboard keyboard;
    return runtime::startProgram({display, keyboard, host});
}
