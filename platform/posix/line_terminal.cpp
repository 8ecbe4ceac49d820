#include "platform/posix/line_terminal.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/terminal.h"
#include "platform/posix_process/gathered_output.h"
#include "platform/posix_process/host.h"
#include "platform/posix_process/signals.h"

namespace platform {
namespace {

constexpr char breakByte = 3;

// SIGINT blocked for its lifetime, and noted instead of ending the run.
class InterruptsNoted {
public:
    InterruptsNoted() {
        sigset_t block;
        sigemptyset(&block);
        sigaddset(&block, SIGINT);
        sigprocmask(SIG_BLOCK, &block, &saved);
        noteInterrupts(true);
    }
    ~InterruptsNoted() {
        noteInterrupts(false);
        sigprocmask(SIG_SETMASK, &saved, nullptr);
    }
    InterruptsNoted(const InterruptsNoted&) = delete;
    InterruptsNoted& operator=(const InterruptsNoted&) = delete;

    // The mask to wait with: SIGINT let through.
    sigset_t waitMask() const {
        sigset_t mask = saved;
        sigdelset(&mask, SIGINT);
        return mask;
    }

private:
    sigset_t saved{};
};

}  // namespace

LineTerminalHost::LineTerminalHost(PosixHost& host, PosixTerminal& terminal)
    : host(host),
      terminal(terminal),
      inputIsTerminal(!host.redirection().input),
      outputIsTerminal(!host.redirection().output),
      lineEndsOnly(terminal.addsCarriageReturns()) {}

void LineTerminalHost::writeOutput(std::string_view bytes) {
    if (outputIsTerminal) {
        const std::size_t lineEnd = bytes.rfind('\n');
        if (lineEnd != std::string_view::npos) pendingLine.clear();
        pendingLine += bytes.substr(lineEnd == std::string_view::npos ? 0 : lineEnd + 1);
    }
    if (!outputIsTerminal || !lineEndsOnly) return host.writeOutput(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The program's line ends come whole in one write.
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
        text += bytes[at];
    }
    host.writeOutput(text);
}

std::ptrdiff_t LineTerminalHost::readLines(char* bytes, std::size_t capacity) {
    for (;;) {
        const InterruptsNoted noted;
        // An interrupt from before the wait counts too: SIGINT is blocked from the check on until
        // the wait lets it through.
        if (takeInterrupt()) {
            bytes[0] = breakByte;
            return 1;
        }
        pollfd watched{terminal.fd(), POLLIN, 0};
        const sigset_t mask = noted.waitMask();
        if (waitForInput(&watched, 1, -1, &mask) < 0) {
            if (errno != EINTR) return -1;
            // A stop and continue; an interrupt is taken above.
            if (takeContinue(terminal.fd())) showPendingLineAgain();
            continue;
        }
        const ssize_t n = ::read(terminal.fd(), bytes, capacity);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The line mode echoed the line with its end: what was written before it is on a line
        // above the terminal's cursor, and nothing waits on this one yet.
        if (n > 0 && std::memchr(bytes, '\n', static_cast<std::size_t>(n)) != nullptr) {
            pendingLine.clear();
        }
        // 0: the end-of-file key at the start of a line, or a terminal that has gone.
        return n;
    }
}

std::string_view LineTerminalHost::peekInput() {
    return inputIsTerminal ? lines.peek() : host.peekInput();
}

void LineTerminalHost::takeInput(std::size_t count) {
    if (inputIsTerminal) return lines.take(count);
    host.takeInput(count);
}

void LineTerminalHost::showPendingLineAgain() {
    if (!inputIsTerminal || !outputIsTerminal || pendingLine.empty()) return;
    writeOutput("\r\n" + pendingLine);
}

std::optional<std::string> LineTerminalHost::environment(const char* name) {
    return host.environment(name);
}

void LineTerminalHost::pause(int milliseconds) {
    host.pause(milliseconds);
}

KeyPress LineTerminalKeyboard::readKey() {
    // The character mode: no echo, no line editing, the interrupt and suspend keys are keys too.
    terminal.enterRawMode();
    for (;;) {
        // A wait of its own before the read: a read cut short by a stop would go on after the
        // continue in the modes that the stop put back.
        pollfd watched{terminal.fd(), POLLIN, 0};
        const int ready = waitForInput(&watched, 1, -1);
        if (ready < 0 && errno == EINTR) {
            // A stop from outside put the modes back; the continue takes the character mode again.
            if (takeContinue(terminal.fd())) {
                terminal.resume();
                host.showPendingLineAgain();
            }
            continue;
        }
        unsigned char byte = 0;
        const ssize_t n = ready < 0 ? -1 : ::read(terminal.fd(), &byte, 1);
        if (n == 1) {
            terminal.restore();
            return KeyPress::typed(byte);
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        terminal.markGone();
        terminalGone();
    }
}

void LineTerminalKeyboard::discardPending() {
    terminal.discardInput();
}

}  // namespace platform
