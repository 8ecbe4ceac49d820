#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t restoreCapacity = 256;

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

// Set by SIGWINCH, taken by the display at its next flush.
std::atomic<int> resized{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

struct sigaction previousWinch {};

extern "C" void noteResize(int) {
    resized.store(1);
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

// Whole write, surviving partial writes and interruptions; false on any failure.
bool writeAll(int fd, const char* bytes, std::size_t length) noexcept {
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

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

std::unique_ptr<PosixTerminal> PosixTerminal::openControlling() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // A background run must neither draw nor be stopped by the terminal.
    if (tcgetpgrp(fd) != getpgrp()) {
        ::close(fd);
        return nullptr;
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
    record.fd = -1;
    ::close(descriptor);
}

bool PosixTerminal::isThisTerminal(int fd) const {
    if (!isatty(fd)) return false;
    struct stat mine {
    }, theirs{};
    // Opened through /dev/tty this terminal's own device number is that of /dev/tty; the session
    // whose controlling terminal a stream is tells then.
    if (fstat(descriptor, &mine) == 0 && fstat(fd, &theirs) == 0 && S_ISCHR(theirs.st_mode) &&
        mine.st_rdev == theirs.st_rdev) {
        return true;
    }
    const pid_t session = tcgetsid(descriptor);
    return session != -1 && tcgetsid(fd) == session;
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
    return true;
}

void PosixTerminal::discardInput() {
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
