/*
 * Ties one screen, one key source and one line editor together, mostly by forwarding calls to
 * them. Printing and line input draw through the same screen object and so share its cursor. Bytes
 * written through bypass that object, so its cursor is moved on separately. The run's redirection
 * state is consulted at each call to choose the route.
 */
#include "console/console.h"

#include <algorithm>

#include "console/print.h"
#include "runtime/support/run_state.h"

namespace console {

// The editor keeps references to the screen and the key source, so both are declared, and hence
// constructed, before it.
Console::Console(platform::Display& d, platform::Keyboard& k, platform::Host& h,
                 runtime::RunState& r)
    : display(d),
      keyboard(k),
      host(h),
      run(r),
      screen_(d, h, r),
      keys(k, h, r),
      editor(screen_, keys, r) {}

void Console::restoreConsole() {
    screen_.restoreConsole();
}

void Console::clearScreen() {
    screen_.clearScreen();
}

void Console::setForeground(std::int16_t n) {
    screen_.setForeground(n);
}

void Console::printString(std::string_view text, bool endOfLine) {
    console::printString(screen_, text, endOfLine);
}

void Console::printNumber(float value) {
    console::printNumber(screen_, value);
}

float Console::inputNumber(std::string_view prompt, const InputRequest& request) {
    return console::inputNumber(screen_, editor, run, prompt, request);
}

void Console::writeThrough(std::string_view bytes) {
    if (run.redirection().textAsStream()) {
        display.flush();  // what is drawn comes first
        host.writeOutput(bytes);
    } else {
        display.writeThrough(screen_.cursorRow(), screen_.cursorColumn(), bytes);
    }
    // Testing at + 1 keeps an empty text from wrapping the bound. A found pair is skipped whole:
    // "\r\n\r\n" counts as two line ends, a lone CR or LF as none.
    for (std::size_t at = 0; at + 1 < bytes.size(); ++at) {
        if (bytes[at] == '\r' && bytes[at + 1] == '\n') {
            screen_.followLineEnd();
            ++at;
        }
    }
}

bool Console::canShowEndPrompt() const {
    return !run.redirection().input && !run.redirection().output;
}

void Console::restoreConsoleAfterBreak() {
    const bool atLineEnd = screen_.screenUsed();
    const bool outputRedirected = run.redirection().output;
    if (atLineEnd && !outputRedirected) writeThrough("\r\n");  // and the screen cursor follows
    screen_.restoreConsole();
    // The terminal shows the screen with the typed text; "*Break*" went to the output.
    if (atLineEnd && outputRedirected && screen_.cursorColumn() != 1) {
        // On the last row there is no row below, so the row is capped: with 25 rows, row 25 stays
        // 25.
        display.showCursor(std::min(screen_.cursorRow() + 1, screen_.rows()), 1,
                           screen_.startCursorShape());
    }
}

void Console::waitForAnyKey() {
    screen_.hideCursor();
    display.flush();
    keyboard.waitForAnyKey();
}

}  // namespace console
