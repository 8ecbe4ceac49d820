#include "platform/posix/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/posix/terminal.h"
#include "runtime/program_end.h"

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
    report.reset();
    attributesSeen = false;
    // A report's bytes can equal a function key's: they are a report only while one is awaited.
    struct Expecting {
        KeyDecoder& decoder;
        explicit Expecting(KeyDecoder& d) : decoder(d) { decoder.expectReports(true); }
        ~Expecting() { decoder.expectReports(false); }
        Expecting(const Expecting&) = delete;
        Expecting& operator=(const Expecting&) = delete;
    } expecting(decoder);
    const auto deadline = Clock::now() + timeout;
    while (!attributesSeen) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        waitForBytes(ceilMilliseconds(left));
    }
    return report;
}

PosixKeyboard::Wait PosixKeyboard::waitForBytes(int timeoutMs) {
    if (terminal.isGone()) hangUp();
    pollfd watched{terminal.fd(), POLLIN, 0};
    const int ready = ::poll(&watched, 1, timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) hangUp();
        if (interruptHook) interruptHook();
        return Wait::interrupted;
    }
    if (ready == 0) return Wait::timeout;
    // Bytes still waiting are read even after a hangup; the hangup then shows as an end or EIO.
    if (watched.revents & POLLIN) {
        unsigned char bytes[256];
        const ssize_t n = ::read(terminal.fd(), bytes, sizeof bytes);
        if (n > 0) {
            lastByte = Clock::now();
            for (ssize_t i = 0; i < n; ++i) decoder.feed(bytes[i], decoded);
            take(decoded);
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

void PosixKeyboard::take(std::vector<TerminalInput>& inputs) {
    for (const TerminalInput& input : inputs) {
        switch (input.kind) {
            case TerminalInput::Kind::key:
                typeAhead.push_back(input.key);
                break;
            case TerminalInput::Kind::cursorReport:
                report = CellPosition{input.row, input.column};
                break;
            case TerminalInput::Kind::deviceAttributes:
                attributesSeen = true;
                break;
        }
    }
    inputs.clear();
}

void PosixKeyboard::pauseDecoder() {
    decoder.pause(decoded);
    take(decoded);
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
