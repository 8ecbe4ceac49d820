#pragma once
// The controlling terminal as the keyboard's input source: its bytes, read as they come.

#include <chrono>
#include <functional>

#include "platform/vt/input_source.h"

namespace platform {

class PosixTerminal;

// The delay of a lone ESC from ESCDELAY's value, in milliseconds (0 to 10000); the keyboard's
// default for null or anything else.
std::chrono::milliseconds escDelayFrom(const char* value);

class PosixInputSource final : public InputSource {
public:
    explicit PosixInputSource(PosixTerminal& terminal) : terminal(terminal) {}

    // Waits on the terminal and on its wake pipe (a resize). A terminal that has gone (end of
    // its input, EIO, hangup) ends the run at once: marks the terminal gone, then terminalGone().
    Arrival wait(std::chrono::milliseconds timeout) override;
    void discard() override;
    // Puts the terminal in raw mode if it is not yet.
    void prepareForReplies() override;

    // Called whenever a wait is cut short by a signal, before it goes on; the run's signal
    // handling hooks in here (redraw after a continue, say). It may throw to end the run.
    void setInterruptHook(std::function<void()> hook) { interruptHook = std::move(hook); }

private:
    [[noreturn]] void hangUp();
    Arrival interrupted();

    PosixTerminal& terminal;
    std::function<void()> interruptHook;
    unsigned char bytes[256] = {};
};

}  // namespace platform
