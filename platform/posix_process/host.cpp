#include "platform/posix_process/host.h"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/posix_process/gathered_output.h"
#include "platform/posix_process/write_all.h"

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
    // That byte was a CR: an LF right after it belongs to the same line end.
    std::atomic<bool> afterCarriageReturn{false};
};
UnreadInput unread;
static_assert(std::atomic<off_t>::is_always_lock_free);

}  // namespace

bool isSameTerminal(int terminalFd, int fd) {
    if (terminalFd < 0 || !isatty(fd)) return false;
    struct stat mine {
    }, theirs{};
    // Opened through /dev/tty a terminal's own device number is that of /dev/tty; the session
    // whose controlling terminal a stream is tells then.
    if (fstat(terminalFd, &mine) == 0 && fstat(fd, &theirs) == 0 && S_ISCHR(theirs.st_mode) &&
        mine.st_rdev == theirs.st_rdev) {
        return true;
    }
    const pid_t session = tcgetsid(terminalFd);
    return session != -1 && tcgetsid(fd) == session;
}

void giveBackUnreadInput() noexcept {
    const int fd = unread.fd.load();
    if (fd < 0) return;
    const int saved = errno;
    const off_t at = unread.taken.load();
    // A failure leaves the offset where the read-ahead took it: nothing else can be done.
    if (lseek(fd, at, SEEK_SET) == at && unread.afterCarriageReturn.load()) {
        // The LF of a CR LF line end goes with its CR: one byte read from the file, which is
        // wherever the read-ahead left it and so the same, and put back unless it is an LF.
        char next = 0;
        if (::read(fd, &next, 1) == 1 && next != '\n') lseek(fd, at, SEEK_SET);
    }
    errno = saved;
}

PosixHost::PosixHost(int consoleFd, int inputFd, int outputFd)
    : PosixHost([consoleFd](int fd) { return isSameTerminal(consoleFd, fd); }, inputFd, outputFd) {}

PosixHost::PosixHost(ConsoleRule isConsole, int inputFd, int outputFd)
    : isConsole(std::move(isConsole)),
      inputFd(inputFd),
      outputFd(outputFd),
      inputLeftAlone(isTerminalOfBackgroundRun(inputFd)),
      outputLeftAlone(isTerminalOfBackgroundRun(outputFd)) {
    // Only a file gives bytes back; a pipe or a terminal cannot.
    struct stat found {};
    if (!inputLeftAlone && fstat(inputFd, &found) == 0 && S_ISREG(found.st_mode)) {
        const off_t at = lseek(inputFd, 0, SEEK_CUR);
        if (at >= 0) {
            seekable = true;
            unread.taken = at;
            unread.afterCarriageReturn = false;
            unread.fd = inputFd;
        }
    }
    // A terminal shows each byte as it is written; the first host gathers, in tests the others
    // write at once.
    if (!outputLeftAlone && !isatty(outputFd)) gathers = startGathering(outputFd);
}

PosixHost::~PosixHost() {
    if (gathers) stopGathering();
    if (!seekable) return;
    giveBackUnreadInput();
    unread.fd = -1;
}

bool PosixHost::inputIsConsole() {
    return isConsole(inputFd);
}

bool PosixHost::outputIsConsole() {
    return isConsole(outputFd);
}

void PosixHost::writeOutput(std::string_view bytes) {
    if (outputLeftAlone) return;
    if (gathers) return gatherOutput(bytes);
    // Ignored on purpose: a failed write to standard output is not an error.
    writeAll(outputFd, bytes.data(), bytes.size());
}

std::ptrdiff_t PosixHost::readInput(char* bytes, std::size_t capacity) {
    if (inputLeftAlone) return 0;
    for (;;) {
        // A file is read at once; anything else may wait for its writer: the wait comes first.
        pollfd watched{inputFd, POLLIN, 0};
        if (!seekable && waitForInput(&watched, 1, -1) < 0 && errno == EINTR) continue;
        const ssize_t n = ::read(inputFd, bytes, capacity);
        if (n >= 0 || errno != EINTR) return n;
    }
}

void PosixHost::takeInput(std::size_t count) {
    const bool endsWithCarriageReturn = count > 0 && heldInput()[count - 1] == '\r';
    StreamHost::takeInput(count);
    if (!seekable || count == 0) return;
    // Only this thread moves them; a signal handler reads them, and in this order it never sees a
    // CR where there is none.
    unread.afterCarriageReturn.store(false);
    unread.taken.store(unread.taken.load(std::memory_order_relaxed) + static_cast<off_t>(count));
    unread.afterCarriageReturn.store(endsWithCarriageReturn);
}

std::optional<std::string> PosixHost::environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

void PosixHost::pause(int milliseconds) {
    sleepFor(milliseconds);
}

}  // namespace platform
