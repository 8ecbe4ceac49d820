#pragma once
// The operating system: standard input and output, and the environment.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace platform {

class PosixTerminal;

class PosixHost final : public Host {
public:
    // terminal: the controlling terminal, or null without one (standard input then counts as
    // redirected). inputFd and outputFd are standard input and output except in tests. A stream
    // that is the controlling terminal of a run in the background is left alone for the whole
    // run: as input it has ended, as output it takes nothing, so that the terminal neither shows
    // the run nor stops it.
    // A seekable standard input (a file) is left for the next reader just after the last byte
    // the run took, whichever way the run ends: here, and from the signal handlers through
    // giveBackUnreadInput.
    explicit PosixHost(const PosixTerminal* terminal, int inputFd = 0, int outputFd = 1);
    ~PosixHost() override;
    PosixHost(const PosixHost&) = delete;
    PosixHost& operator=(const PosixHost&) = delete;

    // A stream is the console when it is the controlling terminal itself; a file, a pipe or
    // another terminal is redirected.
    bool inputIsConsole() override;
    bool outputIsConsole() override;
    // Whole writes, surviving partial writes and interruptions; a failure (a closed pipe, a full
    // disk) drops the bytes and is otherwise ignored.
    void writeOutput(std::string_view bytes) override;
    // Reads standard input in blocks; -1 at its end and after a read error, from then on.
    int readInputByte() override;
    std::optional<std::string> environment(const char* name) override;
    // Sleeps the whole time, through signals.
    void pause(int milliseconds) override;

private:
    const PosixTerminal* terminal;
    int inputFd;
    int outputFd;
    bool outputLeftAlone;
    char buffer[4096];
    std::size_t next = 0;
    std::size_t filled = 0;
    bool ended = false;
    bool seekable = false;
};

// Puts the offset of the open PosixHost's seekable standard input back just after the last byte
// taken; only lseek(2), for signal handlers. Idempotent; nothing without such an input.
void giveBackUnreadInput() noexcept;

}  // namespace platform
