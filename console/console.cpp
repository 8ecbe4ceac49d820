#include "console/console.h"

#include <algorithm>

#include "console/print.h"
#include "runtime/run_state.h"

namespace console {

Console::Console(platform::Display& d, platform::Keyboard& k, platform::Host& h,
                 runtime::RunState& r)
    : display(d),
      keyboard(k),
      host(h),
      run(r),
      screen_(d, h, r),
      keys(k, h),
      editor(screen_, keys, h, r) {}

void Console::restoreConsole() {
    straightSeries = false;
    screen_.restoreConsole();
}

void Console::clearScreen() {
    straightSeries = false;
    screen_.clearScreen();
}

void Console::setForeground(std::int16_t n) {
    straightSeries = false;
    screen_.setForeground(n);
}

void Console::printString(std::string_view text, bool endOfLine) {
    straightSeries = false;
    console::printString(screen_, text, endOfLine);
}

void Console::printNumber(float value) {
    straightSeries = false;
    console::printNumber(screen_, value);
}

float Console::inputNumber(std::string_view prompt, const InputRequest& request) {
    straightSeries = false;
    return console::inputNumber(screen_, editor, run, prompt, request);
}

void Console::writeStraight(std::string_view bytes) {
    display.flush();
    if (!straightSeries) {
        straightSeries = true;
        straightRow = screen_.cursorRow();
        straightColumn = screen_.cursorColumn();
        if (!screen_.redirection().textAsStream()) {
            display.prepareDirectOutput(straightRow, straightColumn);
        }
    }
    host.writeOutput(bytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
            screen_.followLineEnd();
            straightRow = std::min(straightRow + 1, screen_.rows());
            straightColumn = 1;
            ++at;
        } else {
            straightColumn = std::min(straightColumn + 1, screen_.columns() + 1);
        }
    }
}

void Console::waitForAnyKey() {
    screen_.hideCursor();
    display.flush();
    keyboard.waitForAnyKey();
}

}  // namespace console
