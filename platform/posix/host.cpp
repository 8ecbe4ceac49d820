#include "platform/posix/host.h"

#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/terminal.h"
#include "platform/posix/write_all.h"

namespace platform {
namespace {

// fd is this process's controlling terminal, and another process group is in its foreground.
bool isTerminalOfBackgroundRun(int fd) {
    if (!isatty(fd)) return false;
    const pid_t foreground = tcgetpgrp(fd);  // fails for any other terminal
    return foreground != -1 && foreground != getpgrp();
}

// Where the open host's seekable input stands for its next reader: file scope because a signal
// handler can reach nothing else. fd is -1 without such an input.
struct UnreadInput {
    std::atomic<int> fd{-1};
    std::atomic<off_t> taken{0};  // the offset just after the last byte the run took
};
UnreadInput unread;
static_assert(std::atomic<off_t>::is_always_lock_free);

// Standard output gathered while it is not a terminal: file scope, for the signal handlers. The
// program's path appends at end and writes from start; a handler writes [start, end) unless the
// program's path is writing, and only ever moves start.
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

void giveBackUnreadInput() noexcept {
    const int fd = unread.fd.load();
    if (fd < 0) return;
    const int saved = errno;
    // A failure leaves the offset where the read-ahead took it: nothing else can be done.
    lseek(fd, unread.taken.load(), SEEK_SET);
    errno = saved;
}

PosixHost::PosixHost(const PosixTerminal* terminal, int inputFd, int outputFd)
    : terminal(terminal),
      inputFd(inputFd),
      outputFd(outputFd),
      outputLeftAlone(isTerminalOfBackgroundRun(outputFd)),
      ended(isTerminalOfBackgroundRun(inputFd)) {
    // Only a file gives bytes back; a pipe or a terminal cannot.
    struct stat input {};
    if (!ended && fstat(inputFd, &input) == 0 && S_ISREG(input.st_mode)) {
        const off_t at = lseek(inputFd, 0, SEEK_CUR);
        if (at >= 0) {
            seekable = true;
            unread.taken = at;
            unread.fd = inputFd;
        }
    }
    // A terminal shows each byte as it is written; the first host gathers, in tests the others
    // write at once.
    if (!outputLeftAlone && !isatty(outputFd) && gathered.fd.load() < 0) {
        gathers = true;
        gathered.fd = outputFd;
    }
}

PosixHost::~PosixHost() {
    if (gathers) {
        writeGatheredOutput();
        gathered.fd = -1;
    }
    if (!seekable) return;
    giveBackUnreadInput();
    unread.fd = -1;
}

bool PosixHost::inputIsConsole() {
    return terminal && terminal->isThisTerminal(inputFd);
}

bool PosixHost::outputIsConsole() {
    return terminal && terminal->isThisTerminal(outputFd);
}

void PosixHost::writeOutput(std::string_view bytes) {
    if (outputLeftAlone) return;
    if (gathers) {
        if (gathered.end.load() + bytes.size() <= gatherCapacity) return gather(bytes);
        writeGatheredOutput();
        if (bytes.size() < gatherCapacity) return gather(bytes);
    }
    // Ignored on purpose: a failed write to standard output is not an error.
    writeAll(outputFd, bytes.data(), bytes.size());
}

int PosixHost::readInputByte() {
    const std::string_view ahead = peekInput();
    if (ahead.empty()) return -1;
    takeInput(1);
    return static_cast<unsigned char>(ahead.front());
}

std::string_view PosixHost::peekInput() {
    while (next == filled) {
        if (ended) return {};
        // A file is read at once; anything else may wait for its writer, who may wait for this
        // run's prompt.
        if (!seekable) writeGatheredOutput();
        const ssize_t n = ::read(inputFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
            return {};
        }
        next = 0;
        filled = static_cast<std::size_t>(n);
    }
    return {buffer + next, filled - next};
}

void PosixHost::takeInput(std::size_t count) {
    next += count;
    // Only this thread moves it; a signal handler reads it.
    if (seekable)
        unread.taken.store(unread.taken.load(std::memory_order_relaxed) +
                           static_cast<off_t>(count));
}

std::optional<std::string> PosixHost::environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

void PosixHost::pause(int milliseconds) {
    writeGatheredOutput();
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {
    }
}

}  // namespace platform
