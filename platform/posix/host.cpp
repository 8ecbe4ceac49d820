#include "platform/posix/host.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/terminal.h"

namespace platform {
namespace {

// fd is this process's controlling terminal, and another process group is in its foreground.
bool isTerminalOfBackgroundRun(int fd) {
    if (!isatty(fd)) return false;
    const pid_t foreground = tcgetpgrp(fd);  // fails for any other terminal
    return foreground != -1 && foreground != getpgrp();
}

}  // namespace

PosixHost::PosixHost(const PosixTerminal* terminal, int inputFd, int outputFd)
    : terminal(terminal),
      inputFd(inputFd),
      outputFd(outputFd),
      outputLeftAlone(isTerminalOfBackgroundRun(outputFd)),
      ended(isTerminalOfBackgroundRun(inputFd)) {}

bool PosixHost::inputIsConsole() {
    return terminal && terminal->isThisTerminal(inputFd);
}

bool PosixHost::outputIsConsole() {
    return terminal && terminal->isThisTerminal(outputFd);
}

void PosixHost::writeOutput(std::string_view bytes) {
    if (outputLeftAlone) return;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(outputFd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // ignored on purpose: a failed write to standard output is not an error
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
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
    return static_cast<unsigned char>(buffer[next++]);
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
