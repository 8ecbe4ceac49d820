#pragma once
// The controlling terminal: its modes, its size, and putting it back as it was found.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/ansi_display.h"

namespace platform {

// One terminal at a time: its restore record is shared with the signal handlers.
class PosixTerminal final : public TerminalLink {
public:
    // The controlling terminal (/dev/tty), opened only while this process is in its foreground
    // process group; empty without one or in the background, where the screen is absent.
    static std::unique_ptr<PosixTerminal> openControlling();

    // Takes over fd, which should be a terminal (tests hand in one side of a pseudo-terminal).
    explicit PosixTerminal(int fd);
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;
    // Restores and closes.
    ~PosixTerminal() override;

    int fd() const { return descriptor; }

    // Whether fd is this terminal: false for files, pipes and other terminals.
    bool isThisTerminal(int fd) const;

    // The run's input mode: no echo, no line editing, no signals from keys (Ctrl-C, Ctrl-Z and
    // Ctrl-\ arrive as characters), no flow control, Enter as 13, one byte at a time. Idempotent;
    // false when the terminal refuses.
    bool enterRawMode();

    // Drops what the terminal holds unread.
    void discardInput();

    // The terminal has gone (hangup): nothing is written to it again, the restore included.
    void markGone();
    bool isGone() const { return gone; }

    bool send(std::string_view bytes) override;
    std::optional<CellSize> size() override;
    bool takeResize() override;
    void keepRestoreBytes(std::string_view bytes) override;

    // Puts the terminal back as it was found: the kept bytes, then the terminal's modes.
    // Idempotent: a second call writes nothing until something new is changed.
    void restore();
    // After a stop and a continue: the run's input mode again, and the restore armed again; the
    // display then redraws (AnsiDisplay::redraw), which keeps new restore bytes.
    void resume();

private:
    int descriptor;
    bool haveModes = false;  // the terminal's modes could be read at start
    bool raw = false;
    bool gone = false;
};

// The restore of the open terminal, for signal handlers: only write(2), tcsetattr and signal
// masking, from a static record. Idempotent; does nothing without an open terminal.
void restoreTerminalFromSignal() noexcept;

}  // namespace platform
