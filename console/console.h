#pragma once
// The text console of the run: the one screen, the one line editor and where their keys come
// from, with what the dialogue, the start-up and the ends of the run call.

#include <cstdint>
#include <string_view>

#include "console/key_source.h"
#include "console/line_editor.h"
#include "console/numeric_input.h"
#include "console/text_screen.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace runtime {
class RunState;
}

namespace console {

class Console {
public:
    Console(platform::Display& display, platform::Keyboard& keyboard, platform::Host& host,
            runtime::RunState& run);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Start-up: takes the screen's size and cursor; draws nothing. False when the display cannot
    // tell (the caller raises 0x9801).
    bool openConsole() { return screen_.openConsole(); }
    // End of the run: gives the terminal cursor back when the screen was used.
    void restoreConsole();

    // The dialogue's operations.
    void clearScreen();
    // Raises error 5 outside 0..31.
    void setForeground(std::int16_t n);
    void printString(std::string_view text, bool endOfLine);
    void printNumber(float value);
    // Returns only with an accepted line; a break or the end of redirected input ends the run.
    float inputNumber(std::string_view prompt, const InputRequest& request);

    // The report, "*Break*" and the end prompt: bytes written through, to the terminal through
    // the display while standard output is the terminal, else to standard output through the
    // host. The first of a series starts at the screen cursor; the screen cursor follows only
    // their line ends (CR LF), the display all of them.
    void writeThrough(std::string_view bytes);
    // Whether an error or a break may end with the end prompt: only where its text and its key
    // are both the console's, neither standard input nor standard output redirected.
    bool canShowEndPrompt() const;
    // restoreConsole after a "*Break*" that no end prompt followed, which leaves the screen cursor
    // at the end of the typed text: when the screen was used, "*Break*" on the terminal gets its
    // line end first, and where it went to a redirected output the terminal cursor is left at
    // column 1 of the row below, in the start shape, so that the shell's prompt overwrites no text.
    void restoreConsoleAfterBreak();
    void discardKeys() { keyboard.discardPending(); }
    // The host's wait; keys typed meanwhile stay pending.
    void pause(int milliseconds) { host.pause(milliseconds); }
    // Waits for any key, not echoed, with the cursor hidden: what is drawn and written is seen.
    void waitForAnyKey();

    const TextScreen& screen() const { return screen_; }

private:
    platform::Display& display;
    platform::Keyboard& keyboard;
    platform::Host& host;
    runtime::RunState& run;
    TextScreen screen_;
    KeySource keys;
    LineEditor editor;
};

}  // namespace console
