#pragma once
// The keyboard of the controlling terminal: its bytes decoded into PC key presses.

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/keyboard.h"
#include "platform/vt/key_decoder.h"
#include "platform/vt/terminal_link.h"
#include "platform/vt/terminal_replies.h"

namespace platform {

class PosixTerminal;

class PosixKeyboard final : public Keyboard, public CursorReporter {
public:
    // How long a lone ESC waits for the rest of a sequence before it is the Esc key.
    static constexpr std::chrono::milliseconds defaultEscDelay{50};
    // The delay from ESCDELAY's value, in milliseconds (0 to 10000); the default for null or
    // anything else.
    static std::chrono::milliseconds escDelayFrom(const char* value);

    explicit PosixKeyboard(PosixTerminal& terminal,
                           std::chrono::milliseconds escDelay = defaultEscDelay);

    // A terminal that has gone (end of its input, EIO, hangup) ends the run at once: these throw
    // runtime::ProgramEnd with EndKind::hangup after marking the terminal gone.
    KeyPress readKey() override;
    bool keyWaiting() override;
    // Any byte ends the wait; a sequence begun ends it when complete or at the Esc timeout.
    void waitForAnyKey() override;
    void discardPending() override;

    // Puts the terminal in raw mode if it is not yet.
    void prepareForReport() override;
    // Reads until the device attributes answer or the timeout; the keys that come meanwhile wait
    // in the type-ahead in order.
    std::optional<CellPosition> awaitCursorReport(std::chrono::milliseconds timeout) override;
    FoundModes modesFound() override { return replies.modes; }

    // On the Linux console its keypad's SS3 l Q R S are + / * - (TerminalTraits::linuxConsole).
    void linuxKeypad(bool on) { decoder.linuxKeypad(on); }
    // In a locale that is not UTF-8 the bytes above 127 are typed characters.
    void utf8Input(bool on) { decoder.utf8Input(on); }

    // Called whenever a wait is cut short by a signal, before it goes on; the run's signal
    // handling hooks in here (redraw after a continue, say). It may throw to end the run.
    void setInterruptHook(std::function<void()> hook) { interruptHook = std::move(hook); }

private:
    enum class Wait : std::uint8_t { bytes, timeout, interrupted };
    using Clock = std::chrono::steady_clock;

    Wait waitForBytes(int timeoutMs);
    void pauseDecoder();
    bool escTimedOut() const;
    int escWaitLeft() const;
    [[noreturn]] void hangUp();

    PosixTerminal& terminal;
    std::chrono::milliseconds escDelay;
    KeyDecoder decoder;
    std::deque<KeyPress> typeAhead;
    std::vector<TerminalInput> decoded;
    Clock::time_point lastByte{};
    std::function<void()> interruptHook;
    // While a cursor report is awaited.
    TerminalReplies replies;
};

}  // namespace platform
