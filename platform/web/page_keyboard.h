#pragma once
// The keyboard of the page: the bytes the terminal widget sends for key presses (and its answers
// to the display's queries), decoded into PC key presses.

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "platform/keyboard.h"
#include "platform/vt/key_decoder.h"
#include "platform/vt/terminal_link.h"
#include "platform/vt/terminal_replies.h"

namespace platform {

class PageKeyboard final : public Keyboard, public CursorReporter {
public:
    // How long a lone ESC waits for the rest of a sequence before it is the Esc key.
    static constexpr std::chrono::milliseconds escDelay{50};

    // The waits give the page's event loop its turn (the widget's input arrives only then).
    KeyPress readKey() override;
    bool keyWaiting() override;
    void discardPending() override;

    // The widget answers at once; nothing to prepare.
    void prepareForReport() override {}
    std::optional<CellPosition> awaitCursorReport(std::chrono::milliseconds timeout) override;
    FoundModes modesFound() override { return replies.modes; }

private:
    using Clock = std::chrono::steady_clock;
    // How long a wait for input sleeps before it looks again.
    static constexpr int pollMs = 10;

    // Takes what the page has gathered; false when there was nothing.
    bool takeInput();
    void pauseDecoder();
    bool escTimedOut() const { return Clock::now() - lastByte >= escDelay; }

    KeyDecoder decoder;
    std::deque<KeyPress> typeAhead;
    std::vector<TerminalInput> decoded;
    Clock::time_point lastByte{};
    // While a cursor report is awaited.
    TerminalReplies replies;
};

}  // namespace platform
