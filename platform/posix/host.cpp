#include "platform/posix/host.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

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

}  // namespace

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
}

PosixHost::~PosixHost() {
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
    // Ignored on purpose: a failed write to standard output is not an error.
    writeAll(outputFd, bytes.data(), bytes.size());
}

int PosixHost::readInputByte() {
    while (next == filled) {
        if (ended) return -1;
        const ssize_t n = ::read(inputFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
            return -1;
        }
        next = 0;
        filled = static_cast<std::size_t>(n);
    }
    const auto byte = static_cast<unsigned char>(buffer[next++]);
    if (seekable) unread.taken.fetch_add(1);
    return byte;
}

std::optional<std::string> PosixHost::environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

void PosixHost::pause(int milliseconds) {
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {
    }
}

}  // namespace platform
