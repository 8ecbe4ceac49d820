// geotime1 compiled to WebAssembly: in a page, on its terminal widget; under node, as the filter
// that the native program is with both streams redirected.

#include <emscripten.h>

#include <string_view>

#include "platform/null_display.h"
#include "platform/null_keyboard.h"
#include "platform/vt/ansi_display.h"
#include "platform/vt/terminal_traits.h"
#include "platform/vt/vt_keyboard.h"
#include "platform/web/page_host.h"
#include "platform/web/page_input.h"
#include "platform/web/page_link.h"
#include "platform/web/pipe_host.h"
#include "runtime/command_line.h"
#include "runtime/startup.h"

// The page's JavaScript (page.js) gives the columns (40 with ?columns=40, else 80) and takes the
// exit status. clang-format would split JavaScript's operators.
// clang-format off
EM_JS(bool, geotimeInPage, (), { return typeof window !== "undefined"; });
EM_JS(int, geotimePageColumns, (), { return Module["geotimeColumns"]; });
EM_JS(void, geotimePageEnded, (int status), { Module["geotimeEnded"](status); });
// clang-format on

namespace {

constexpr int pageRows = 25;

int runInPage() {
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
    platform::AnsiDisplay display(link, traits, &keyboard);
    platform::PageHost host(link);
    const int status = runtime::startProgram({display, keyboard, host});
    display.flush();
    link.restore();
    return status;
}

int runThroughPipes() {
    platform::PipeHost host;
    platform::NullDisplay display;
    platform::NullKeyboard keyboard;
    return runtime::startProgram({display, keyboard, host});
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before anything is drawn; a page is started without arguments.
    const runtime::CommandLineAnswer answer = runtime::answerCommandLine(argc, argv);
    if (!answer.runDialogue) {
        platform::writeDescriptor(1, answer.standardOutput);
        platform::writeDescriptor(2, answer.standardError);
        return answer.status;
    }
    if (!geotimeInPage()) return runThroughPipes();
    const int status = runInPage();
    geotimePageEnded(status);
    return status;
}
