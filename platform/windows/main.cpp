// geotime1 on the Windows console: converts a longitude in degrees, minutes and seconds of arc
// into hours, minutes and seconds of time.

#include <string>
#include <string_view>

#include "platform/windows/console.h"
#include "platform/windows/control_handler.h"
#include "platform/windows/display.h"
#include "platform/windows/host.h"
#include "platform/windows/keyboard.h"
#include "runtime/program_main.h"

namespace {

// What --help says of this host.
constexpr runtime::HostUsage hostUsage = {
    "129 console closed", "Ctrl-C or Ctrl-Break",
    "Closing the console window, and a Ctrl-C or Ctrl-Break from another process or while the "
    "keys are not the program's, put the console back first (its modes, cursor, colours and code "
    "page), then end the program."};

int runOnConsole(platform::WindowsConsole& console, platform::WindowsHost& host,
                 const runtime::ProgramRun& run) {
    const bool keysFromConsole = !host.redirection().input;
    platform::WindowsDisplay display(console);
    platform::WindowsKeyboard keyboard(console.input(), keysFromConsole);
    // Ctrl-C arrives as a key from here on.
    if (keysFromConsole) console.enterRawMode();
    const auto restore = [&] {
        display.flush();
        console.restore();
    };
    return run.onScreen(display, keyboard, host, {restore});
}

// The answer's texts have LF line ends; a Windows console program writes CR LF, as the run does.
void writeAnswer(std::string_view text, bool toError) {
    std::string lines;
    for (char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    platform::WindowsHost(nullptr, GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE))
        .writeOutput(lines);
}

int runOnThisHost(const runtime::ProgramRun& run) {
    platform::installControlHandler();
    platform::WindowsHost host;
    if (auto console = platform::WindowsConsole::open()) return runOnConsole(*console, host, run);
    return run.withoutScreen(host);
}

}  // namespace

int main(int argc, char** argv) {
    return runtime::programMain(
        argc, argv,
        {hostUsage,
         writeAnswer,
         runOnThisHost,
         {platform::catchProcessorFaults, platform::releaseProcessorFaults}});
}
