// geotime1 compiled to WebAssembly: in a page, on its terminal widget; under node, as the filter
// that the native program is with both streams redirected.

#include <emscripten.h>

#include <string_view>

#include "platform/vt/ansi_display.h"
#include "platform/vt/terminal_traits.h"
#include "platform/vt/vt_keyboard.h"
#include "platform/web/page_host.h"
#include "platform/web/page_input.h"
#include "platform/web/page_link.h"
#include "platform/web/pipe_host.h"
#include "runtime/program_main.h"

// The page's JavaScript (page.js) gives the columns (40 with ?columns=40, else 80) and takes the
// exit status. clang-format would split JavaScript's operators.
// clang-format off
EM_JS(bool, geotimeInPage, (), { return typeof window !== "undefined"; });
EM_JS(int, geotimePageColumns, (), { return Module["geotimeColumns"]; });
EM_JS(void, geotimePageEnded, (int status), { Module["geotimeEnded"](status); });
// clang-format on

namespace {

// What --help says of this host: a page is started without arguments, so only the pipe
// program answers a command line.
constexpr runtime::HostUsage hostUsage = {
    "", "byte 3, Ctrl-C, in the input",
    "Under node standard input and output are always the process's streams (files or pipes), "
    "never a terminal: there is no screen and no key is read, and the dialogue is the text of "
    "standard output."};

constexpr int pageRows = 25;

int runInPage(const runtime::ProgramRun& run) {
    platform::PageLink link(geotimePageColumns(), pageRows);
    // The widget: UTF-8 (the code page 437 glyphs), the 16 colours of its palette (which the page
    // sets to the standard values), erasing in the current background, DECSCUSR cursor shapes.
    platform::TerminalTraits traits;
    traits.utf8 = true;
    traits.trueColour = false;
    traits.capabilities = platform::TerminalCapabilities::builtIn("xterm-256color");
    traits.capabilities.backgroundColourErase = true;
    traits.capabilities.shapes = platform::CursorShapeControl::decscusr;
    platform::PageInputSource input;
    platform::VtKeyboard keyboard(input);
    // The link knows what the widget would answer: nothing is asked of it.
    platform::AnsiDisplay display(link, traits, nullptr);
    platform::PageHost host(link);
    const auto restore = [&] {
        display.flush();
        link.restore();
    };
    return run.onScreen(display, keyboard, host, {restore});
}

void writeAnswer(std::string_view text, bool toError) {
    platform::writeDescriptor(toError ? 2 : 1, text);
}

// No processor fault reaches the program here: WebAssembly traps end the module itself.
int runOnThisHost(const runtime::ProgramRun& run) {
    if (!geotimeInPage()) {
        platform::PipeHost host;
        return run.withoutScreen(host);
    }
    const int status = runInPage(run);
    geotimePageEnded(status);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    return runtime::programMain(argc, argv, {hostUsage, writeAnswer, runOnThisHost});
}
