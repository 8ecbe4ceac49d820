#include "platform/posix/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/posix/terminal.h"
#include "runtime/support/program_end.h"

namespace platform {
namespace {

int ceilMilliseconds(std::chrono::steady_clock::duration d) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
    return ms <= 0 ? 0 : static_cast<int>(ms);
}

}  // namespace

std::chrono::milliseconds PosixKeyboard::escDelayFrom(const char* value) {
    if (!value || !*value) return defaultEscDelay;
    int ms = 0;
    const char* end = value + std::strlen(value);
    const auto [stop, error] = std::from_chars(value, end, ms);
    if (error != std::errc{} || stop != end || ms < 0 || ms > 10000) return defaultEscDelay;
    return std::chrono::milliseconds{ms};
}

PosixKeyboard::PosixKeyboard(PosixTerminal& terminal, std::chrono::milliseconds escDelay)
    : terminal(terminal), escDelay(escDelay) {}

KeyPress PosixKeyboard::readKey() {
    for (;;) {
        if (!typeAhead.empty()) {
            const KeyPress key = typeAhead.front();
            typeAhead.pop_front();
            return key;
        }
        int timeout = -1;  // nothing held: wait as long as it takes
        if (decoder.pending()) {
            if (escTimedOut()) {
                pauseDecoder();
                continue;
            }
            timeout = escWaitLeft();
        }
        if (waitForBytes(timeout) == Wait::timeout) pauseDecoder();
    }
}

void PosixKeyboard::waitForAnyKey() {
    for (;;) {
        if (!typeAhead.empty()) {
            typeAhead.pop_front();
            return;
        }
        int timeout = -1;
        if (decoder.pending()) {
            if (escTimedOut()) {
                pauseDecoder();
                return;  // a sequence cut short is a key too
            }
            timeout = escWaitLeft();
        }
        const Wait wait = waitForBytes(timeout);
        if (wait == Wait::timeout) {
            pauseDecoder();
            return;
        }
        // Bytes that are no key (a lone 0xff, a character without a code) end the wait too.
        if (wait == Wait::bytes && typeAhead.empty() && !decoder.pending()) return;
    }
}

bool PosixKeyboard::keyWaiting() {
    while (typeAhead.empty() && waitForBytes(0) == Wait::bytes) {
    }
    if (typeAhead.empty() && decoder.pending() && escTimedOut()) pauseDecoder();
    return !typeAhead.empty();
}

void PosixKeyboard::discardPending() {
    typeAhead.clear();
    decoded.clear();
    decoder.pause(decoded);  // a sequence begun is dropped with the rest
    decoded.clear();
    terminal.discardInput();
}

void PosixKeyboard::prepareForReport() {
    terminal.enterRawMode();
}

std::optional<CellPosition> PosixKeyboard::awaitCursorReport(std::chrono::milliseconds timeout) {
    if (terminal.isGone()) hangUp();
    terminal.enterRawMode();
    replies = TerminalReplies{};
    // A report's bytes can equal a function key's: they are a report only while one is awaited.
    struct Expecting {
        KeyDecoder& decoder;
        explicit Expecting(KeyDecoder& d) : decoder(d) { decoder.expectReports(true); }
        ~Expecting() { decoder.expectReports(false); }
        Expecting(const Expecting&) = delete;
        Expecting& operator=(const Expecting&) = delete;
    } expecting(decoder);
    const auto deadline = Clock::now() + timeout;
    while (!replies.attributesSeen) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        waitForBytes(ceilMilliseconds(left));
    }
    return replies.cursor;
}

PosixKeyboard::Wait PosixKeyboard::waitForBytes(int timeoutMs) {
    if (terminal.isGone()) hangUp();
    // A resize wakes the wait through the terminal's wake pipe, also when it came just before.
    pollfd fds[2] = {{terminal.fd(), POLLIN, 0}, {terminal.wakeFd(), POLLIN, 0}};
    pollfd& watched = fds[0];
    const int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) hangUp();
        if (interruptHook) interruptHook();
        return Wait::interrupted;
    }
    if (ready == 0) return Wait::timeout;
    if (fds[1].revents & POLLIN) {
        terminal.drainWake();
        if (interruptHook) interruptHook();
        return Wait::interrupted;
    }
    // Bytes still waiting are read even after a hangup; the hangup then shows as an end or EIO.
    if (watched.revents & POLLIN) {
        unsigned char bytes[256];
        const ssize_t n = ::read(terminal.fd(), bytes, sizeof bytes);
        if (n > 0) {
            lastByte = Clock::now();
            // Enter typed before raw mode went through the terminal's line mode, which turned its
            // CR into LF: it is Enter all the same.
            const std::size_t cooked = terminal.takeTypedBeforeRawMode(static_cast<std::size_t>(n));
            for (std::size_t i = 0; i < cooked; ++i) {
                if (bytes[i] == '\n') bytes[i] = '\r';
            }
            for (ssize_t i = 0; i < n; ++i) decoder.feed(bytes[i], decoded);
            replies.take(decoded, typeAhead);
            return Wait::bytes;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            // A continue after a stop for terminal input in the background cuts the read short.
            if (errno == EINTR && interruptHook) interruptHook();
            return Wait::interrupted;
        }
    }
    hangUp();  // end of input, EIO, POLLHUP, POLLERR: the terminal has gone
}

void PosixKeyboard::pauseDecoder() {
    decoder.pause(decoded);
    replies.take(decoded, typeAhead);
    // Should the decoder still hold something, the next timeout starts afresh instead of spinning.
    lastByte = Clock::now();
}

bool PosixKeyboard::escTimedOut() const {
    return Clock::now() - lastByte >= escDelay;
}

int PosixKeyboard::escWaitLeft() const {
    return ceilMilliseconds(escDelay - (Clock::now() - lastByte));
}

void PosixKeyboard::hangUp() {
    terminal.markGone();
    throw runtime::ProgramEnd{runtime::EndKind::hangup, 0, 0};
}

}  // namespace platform
