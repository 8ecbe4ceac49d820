#pragma once
// The keyboard of a VT-style terminal: the bytes of an input source decoded into PC key presses,
// with the Esc timer, the type-ahead and the terminal's replies to the display's queries.

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "platform/keyboard.h"
#include "platform/vt/input_source.h"
#include "platform/vt/key_decoder.h"
#include "platform/vt/terminal_link.h"
#include "platform/vt/terminal_replies.h"

namespace platform {

class VtKeyboard final : public Keyboard, public CursorReporter {
public:
    // How long a lone ESC waits for the rest of a sequence before it is the Esc key.
    static constexpr std::chrono::milliseconds defaultEscDelay{50};

    explicit VtKeyboard(InputSource& source, std::chrono::milliseconds escDelay = defaultEscDelay);

    KeyPress readKey() override;
    bool keyWaiting() override;
    // Any byte ends the wait, also one that decodes to no key; a sequence begun ends it when
    // complete or at the Esc timeout.
    void waitForAnyKey() override;
    void discardPending() override;

    void prepareForReport() override { source.prepareForReplies(); }
    // Reads until the device attributes answer or the timeout; the keys that come meanwhile wait
    // in the type-ahead in order.
    std::optional<CellPosition> awaitCursorReport(std::chrono::milliseconds timeout) override;
    FoundModes modesFound() override { return replies.modes; }

    // On the Linux console its keypad's SS3 l Q R S are + / * - (TerminalTraits::linuxConsole).
    void linuxKeypad(bool on) { decoder.linuxKeypad(on); }
    // In a locale that is not UTF-8 the bytes above 127 are typed characters.
    void utf8Input(bool on) { decoder.utf8Input(on); }

private:
    using Clock = std::chrono::steady_clock;
    using Kind = InputSource::Arrival::Kind;

    // One wait of the source; what came is decoded into the type-ahead and the replies.
    Kind waitForInput(std::chrono::milliseconds timeout);
    void pauseDecoder();
    bool escTimedOut() const;
    std::chrono::milliseconds escWaitLeft() const;

    InputSource& source;
    std::chrono::milliseconds escDelay;
    KeyDecoder decoder;
    std::deque<KeyPress> typeAhead;
    std::vector<TerminalInput> decoded;
    Clock::time_point lastByte{};
    // While a cursor report is awaited.
    TerminalReplies replies;
};

}  // namespace platform
