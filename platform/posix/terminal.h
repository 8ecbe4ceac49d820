#pragma once
// The controlling terminal: its modes, its size, and putting it back as it was found.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/vt/terminal_link.h"

namespace platform {

// One terminal at a time: its restore record is shared with the signal handlers.
class PosixTerminal final : public TerminalLink {
public:
    // The controlling terminal (/dev/tty), or empty without one. A run in the background whose
    // standard input or output is the terminal first stops until it is in the foreground, as the
    // terminal's job control stops a job that touches it (SIGTTIN for input, SIGTTOU for output).
    // Where that stop cannot work (*cannotStop then says why), and for a run in the background
    // with both streams elsewhere, the terminal is left alone: empty.
    static std::unique_ptr<PosixTerminal> openControlling(int inputFd, int outputFd,
                                                          const char** cannotStop);

    // Takes over fd, which should be a terminal (tests hand in one side of a pseudo-terminal).
    explicit PosixTerminal(int fd);
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;
    // Restores and closes.
    ~PosixTerminal() override;

    int fd() const { return descriptor; }

    // The run's input mode: no echo, no line editing, no signals from keys (Ctrl-C, Ctrl-Z and
    // Ctrl-\ arrive as characters), no flow control, Enter as 13, one byte at a time. Idempotent;
    // false when the terminal refuses.
    bool enterRawMode();

    // Whether the terminal, as found, turns each LF written into CR LF itself (OPOST, ONLCR).
    bool addsCarriageReturns() const;

    // Of the next count bytes read, how many were typed before the raw mode began (in the
    // terminal's own line mode, which turns Enter into LF); they are counted off.
    std::size_t takeTypedBeforeRawMode(std::size_t count);

    // Drops what the terminal holds unread.
    void discardInput();

    // The terminal has gone (hangup): nothing is written to it again, the restore included.
    void markGone();
    bool isGone() const { return gone; }

    // Readable after each resize (SIGWINCH), so that a wait for keys wakes at once: poll it with
    // the terminal and drain it with drainWake().
    int wakeFd() const;
    void drainWake();
    // Whether a resize came that takeResize has not taken yet.
    bool resizePending() const;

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
    int wakePipe[2] = {-1, -1};
    bool haveModes = false;  // the terminal's modes could be read at start
    bool raw = false;
    bool gone = false;
    std::size_t typedBeforeRaw = 0;  // bytes still unread that the line mode took
};

// The restore of the open terminal, for signal handlers: only write(2), tcsetattr and signal
// masking, from a static record. Idempotent; does nothing without an open terminal.
void restoreTerminalFromSignal() noexcept;

}  // namespace platform
