#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "platform/posix_process/host.h"
#include "platform/posix_process/signals.h"
#include "platform/posix_process/write_all.h"

namespace platform {
namespace {

constexpr std::size_t restoreCapacity = TerminalLink::restoreRoom;

// What a signal handler needs to put the terminal back. File scope because a handler can reach
// nothing else; only the open PosixTerminal writes it. The bytes are double-buffered: the handler
// runs on the same thread, so the buffer it finds current is never half written.
struct RestoreRecord {
    std::atomic<int> fd{-1};
    std::atomic<bool> armed{false};  // something to put back
    std::atomic<bool> gone{false};
    std::atomic<bool> modesChanged{false};
    termios found{};  // the modes at start; written once, before modesChanged is set
    char bytes[2][restoreCapacity]{};
    std::size_t length[2]{};
    std::atomic<int> current{0};
};
RestoreRecord record;

// Set by SIGWINCH, taken by the display at its next flush; any number of resizes before that
// count as one. The handler also makes the wake pipe readable, for the wait for keys.
std::atomic<int> resized{0};
std::atomic<int> wakeWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

struct sigaction previousWinch {};

extern "C" void noteResize(int) {
    const int saved = errno;
    resized.store(1);
    // Non-blocking: a full pipe already wakes the wait.
    if (const int fd = wakeWriteFd.load(); fd >= 0) {
        const char byte = 'w';
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// Blocks SIGTTOU for its lifetime: putting back a terminal's modes from the background must not
// stop the process.
class TtouBlocked {
public:
    TtouBlocked() noexcept {
        sigset_t block;
        sigemptyset(&block);
        sigaddset(&block, SIGTTOU);
        sigprocmask(SIG_BLOCK, &block, &saved);
    }
    ~TtouBlocked() { sigprocmask(SIG_SETMASK, &saved, nullptr); }
    TtouBlocked(const TtouBlocked&) = delete;
    TtouBlocked& operator=(const TtouBlocked&) = delete;

private:
    sigset_t saved{};
};

int setModes(int fd, const termios& modes, int when) noexcept {
    const TtouBlocked blocked;
    int result;
    do {
        result = tcsetattr(fd, when, &modes);
    } while (result != 0 && errno == EINTR);
    return result;
}

void restoreRecorded() noexcept {
    if (!record.armed.exchange(false)) return;
    const int fd = record.fd.load();
    if (fd < 0 || record.gone.load()) return;
    const int saved = errno;  // a handler must not disturb the interrupted code's errno
    {
        const TtouBlocked blocked;
        const int i = record.current.load();
        // A failure cannot be reported at this point; what follows is still worth trying.
        writeAll(fd, record.bytes[i], record.length[i]);
        if (record.modesChanged.load()) {
            while (tcsetattr(fd, TCSADRAIN, &record.found) != 0 && errno == EINTR) {
            }
        }
    }
    errno = saved;
}

}  // namespace

void restoreTerminalFromSignal() noexcept {
    restoreRecorded();
}

std::unique_ptr<PosixTerminal> PosixTerminal::openControlling(int inputFd, int outputFd,
                                                              const char** cannotStop) {
    *cannotStop = nullptr;
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (tcgetpgrp(fd) != getpgrp()) {
        const bool keys = isSameTerminal(fd, inputFd);
        // Nothing of the terminal is read or changed before the run is in the foreground: the
        // modes found are those that the shell gives the job there.
        if (keys || isSameTerminal(fd, outputFd)) {
            *cannotStop = waitForForeground(fd, keys ? SIGTTIN : SIGTTOU);
        }
        if ((!keys && !isSameTerminal(fd, outputFd)) || *cannotStop) {
            ::close(fd);
            return nullptr;
        }
    }
    return std::make_unique<PosixTerminal>(fd);
}

PosixTerminal::PosixTerminal(int fd) : descriptor(fd) {
    assert(record.fd.load() < 0 && "one terminal at a time");
    record.armed = false;
    record.gone = false;
    record.modesChanged = false;
    record.length[0] = record.length[1] = 0;
    haveModes = tcgetattr(fd, &record.found) == 0;
    record.fd = fd;
    if (::pipe(wakePipe) == 0) {
        for (int end : wakePipe) {
            fcntl(end, F_SETFD, FD_CLOEXEC);
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        }
        wakeWriteFd = wakePipe[1];
    } else {
        wakePipe[0] = wakePipe[1] = -1;
    }

    struct sigaction action {};
    action.sa_handler = noteResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &previousWinch);
    resized = 0;
}

PosixTerminal::~PosixTerminal() {
    restore();
    sigaction(SIGWINCH, &previousWinch, nullptr);
    wakeWriteFd = -1;
    for (int end : wakePipe) {
        if (end >= 0) ::close(end);
    }
    record.fd = -1;
    ::close(descriptor);
}

int PosixTerminal::wakeFd() const {
    return wakePipe[0];
}

void PosixTerminal::drainWake() {
    char bytes[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool PosixTerminal::resizePending() const {
    return resized.load() != 0;
}

bool PosixTerminal::enterRawMode() {
    if (raw) return true;
    if (!haveModes || gone) return false;
    termios modes = record.found;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    // Armed before the change, so that a signal arriving in between still puts the modes back.
    record.modesChanged = true;
    record.armed = true;
    if (setModes(descriptor, modes, TCSANOW) != 0) return false;
    raw = true;
    int waiting = 0;
    typedBeforeRaw = ioctl(descriptor, FIONREAD, &waiting) == 0 && waiting > 0
                         ? static_cast<std::size_t>(waiting)
                         : 0;
    return true;
}

bool PosixTerminal::addsCarriageReturns() const {
    return haveModes && (record.found.c_oflag & OPOST) != 0 && (record.found.c_oflag & ONLCR) != 0;
}

std::size_t PosixTerminal::takeTypedBeforeRawMode(std::size_t count) {
    const std::size_t taken = std::min(count, typedBeforeRaw);
    typedBeforeRaw -= taken;
    return taken;
}

void PosixTerminal::discardInput() {
    typedBeforeRaw = 0;
    if (!gone) tcflush(descriptor, TCIFLUSH);
}

void PosixTerminal::markGone() {
    gone = true;
    record.gone = true;
}

bool PosixTerminal::send(std::string_view bytes) {
    if (gone) return false;
    if (writeAll(descriptor, bytes.data(), bytes.size())) return true;
    // EIO after a hangup, or worse: the terminal is not touched again.
    markGone();
    return false;
}

std::optional<CellSize> PosixTerminal::size() {
    winsize ws{};
    if (ioctl(descriptor, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
        return std::nullopt;
    }
    return CellSize{ws.ws_col, ws.ws_row};
}

bool PosixTerminal::takeResize() {
    return resized.exchange(0) != 0;
}

void PosixTerminal::keepRestoreBytes(std::string_view bytes) {
    const int next = 1 - record.current.load();
    const std::size_t length = std::min(bytes.size(), restoreCapacity);
    std::memcpy(record.bytes[next], bytes.data(), length);
    record.length[next] = length;
    record.current = next;
    if (length > 0) record.armed = true;
}

void PosixTerminal::restore() {
    restoreRecorded();
    raw = false;
}

void PosixTerminal::resume() {
    if (gone) return;
    record.armed = true;
    if (record.modesChanged.load()) {
        raw = false;
        enterRawMode();
    }
}

}  // namespace platform
