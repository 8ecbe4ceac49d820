#include "platform/posix/input_source.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/posix/terminal.h"
#include "platform/posix_process/gathered_output.h"
#include "platform/vt/vt_keyboard.h"

namespace platform {

std::chrono::milliseconds escDelayFrom(const char* value) {
    if (!value || !*value) return VtKeyboard::defaultEscDelay;
    int ms = 0;
    const char* end = value + std::strlen(value);
    const auto [stop, error] = std::from_chars(value, end, ms);
    if (error != std::errc{} || stop != end || ms < 0 || ms > 10000) {
        return VtKeyboard::defaultEscDelay;
    }
    return std::chrono::milliseconds{ms};
}

InputSource::Arrival PosixInputSource::wait(std::chrono::milliseconds timeout) {
    if (terminal.isGone()) hangUp();
    // A resize wakes the wait through the terminal's wake pipe, also when it came just before.
    pollfd fds[2] = {{terminal.fd(), POLLIN, 0}, {terminal.wakeFd(), POLLIN, 0}};
    pollfd& watched = fds[0];
    const int timeoutMs = timeout < std::chrono::milliseconds::zero()
                              ? -1
                              : static_cast<int>(std::min<std::chrono::milliseconds::rep>(
                                    timeout.count(), 0x7FFFFFFF));
    const int ready = waitForInput(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) hangUp();
        return interrupted();
    }
    if (ready == 0) return {};
    if (fds[1].revents & POLLIN) {
        terminal.drainWake();
        return interrupted();
    }
    // Bytes still waiting are read even after a hangup; the hangup then shows as an end or EIO.
    if (watched.revents & POLLIN) {
        const ssize_t n = ::read(terminal.fd(), bytes, sizeof bytes);
        if (n > 0) {
            // Enter typed before raw mode went through the terminal's line mode, which turned its
            // CR into LF: it is Enter all the same.
            const std::size_t cooked = terminal.takeTypedBeforeRawMode(static_cast<std::size_t>(n));
            for (std::size_t i = 0; i < cooked; ++i) {
                if (bytes[i] == '\n') bytes[i] = '\r';
            }
            return {Arrival::Kind::input, {bytes, static_cast<std::size_t>(n)}, false};
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            // A continue after a stop for terminal input in the background cuts the read short.
            if (errno == EINTR) return interrupted();
            return {Arrival::Kind::interrupted, {}, false};
        }
    }
    hangUp();  // end of input, EIO, POLLHUP, POLLERR: the terminal has gone
}

void PosixInputSource::discard() {
    terminal.discardInput();
}

void PosixInputSource::prepareForReplies() {
    terminal.enterRawMode();
}

InputSource::Arrival PosixInputSource::interrupted() {
    if (interruptHook) interruptHook();
    return {Arrival::Kind::interrupted, {}, false};
}

void PosixInputSource::hangUp() {
    terminal.markGone();
    terminalGone();
}

}  // namespace platform
