#include "platform/posix_process/gathered_output.h"

#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/posix_process/write_all.h"

namespace platform {
namespace {

// File scope, for the signal handlers. The program's path appends at end and writes from start; a
// handler writes [start, end) unless the program's path is writing, and only ever moves start.
constexpr std::size_t gatherCapacity = 64 * 1024;
struct GatheredOutput {
    std::atomic<int> fd{-1};  // -1: nothing is gathered
    std::atomic<std::size_t> start{0};
    std::atomic<std::size_t> end{0};
    std::atomic<bool> writing{false};  // the program's path is writing [start, end)
    std::atomic<int> endingSignal{0};  // came while it was: raised again once it is done
    char bytes[gatherCapacity];
};
GatheredOutput gathered;
static_assert(std::atomic<std::size_t>::is_always_lock_free &&
              std::atomic<int>::is_always_lock_free);

// Whether a write to fd would not wait for a reader now.
bool writableNow(int fd) {
    pollfd watched{fd, POLLOUT, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLOUT) != 0;
}

// Appends bytes; the caller has made room for them.
void gather(std::string_view bytes) {
    const std::size_t at = gathered.end.load();
    std::memcpy(gathered.bytes + at, bytes.data(), bytes.size());
    gathered.end.store(at + bytes.size());  // a handler sees the bytes only once they are there
}

}  // namespace

bool startGathering(int fd) noexcept {
    int none = -1;
    return gathered.fd.compare_exchange_strong(none, fd);
}

void stopGathering() noexcept {
    writeGatheredOutput();
    gathered.fd = -1;
}

void gatherOutput(std::string_view bytes) {
    if (gathered.end.load() + bytes.size() <= gatherCapacity) return gather(bytes);
    writeGatheredOutput();
    if (bytes.size() < gatherCapacity) return gather(bytes);
    // Ignored on purpose: a failed write to standard output is not an error.
    writeAll(gathered.fd.load(), bytes.data(), bytes.size());
}

void writeGatheredOutput() noexcept {
    const int fd = gathered.fd.load();
    if (fd < 0) return;
    const int saved = errno;
    gathered.writing.store(true);
    for (;;) {
        const std::size_t from = gathered.start.load();
        const std::size_t to = gathered.end.load();
        if (from == to) break;
        // A run that a signal ends takes no longer than a reader lets it: the rest is dropped
        // rather than waited for, as an unbuffered write cut short by the signal would drop it.
        const bool ending = gathered.endingSignal.load() != 0;
        if (ending && !writableNow(fd)) break;
        const std::size_t length = ending ? std::min<std::size_t>(to - from, PIPE_BUF) : to - from;
        const ssize_t n = ::write(fd, gathered.bytes + from, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;  // a failed write is ignored: the bytes are dropped
        }
        gathered.start.store(from + static_cast<std::size_t>(n));
    }
    gathered.start.store(0);
    gathered.end.store(0);
    gathered.writing.store(false);
    errno = saved;
    if (const int s = gathered.endingSignal.exchange(0)) raise(s);
}

int waitForInput(pollfd* fds, std::size_t count, int timeoutMs, const sigset_t* mask) {
    if (timeoutMs != 0) writeGatheredOutput();
    if (!mask) return ::poll(fds, static_cast<nfds_t>(count), timeoutMs);
    fd_set readable;
    FD_ZERO(&readable);
    int top = -1;
    for (std::size_t i = 0; i < count; ++i) {
        fds[i].revents = 0;
        if (fds[i].fd < 0) continue;
        FD_SET(fds[i].fd, &readable);
        top = std::max(top, fds[i].fd);
    }
    timespec wait{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
    const int ready =
        ::pselect(top + 1, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &wait, mask);
    if (ready <= 0) return ready;
    for (std::size_t i = 0; i < count; ++i) {
        if (fds[i].fd >= 0 && FD_ISSET(fds[i].fd, &readable)) fds[i].revents = POLLIN;
    }
    return ready;
}

void sleepFor(int milliseconds) {
    writeGatheredOutput();
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {
    }
}

bool writeGatheredOutputFromSignal(int endingSignal) noexcept {
    const int fd = gathered.fd.load();
    if (fd < 0) return true;
    if (gathered.writing.load()) {
        if (endingSignal != 0) gathered.endingSignal.store(endingSignal);
        return false;
    }
    const std::size_t from = gathered.start.load();
    const std::size_t to = gathered.end.load();
    writeAll(fd, gathered.bytes + from, to - from);  // a failure cannot be reported from here
    gathered.start.store(to);
    return true;
}

}  // namespace platform
