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
    // disk) drops the bytes and is otherwise ignored. Standard output that is not a terminal
    // gathers the bytes and writes them in large pieces (see writeGatheredOutput).
    void writeOutput(std::string_view bytes) override;
    // Reads standard input in blocks; -1 at its end and after a read error, from then on.
    int readInputByte() override;
    // The rest of the block read last; a block is read only when it is all taken.
    std::string_view peekInput() override;
    void takeInput(std::size_t count) override;
    std::optional<std::string> environment(const char* name) override;
    // Sleeps the whole time, through signals; what was gathered is written first.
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
    bool gathers = false;  // this host's output is the one gathered
};

// Standard output that is not a terminal is gathered, in the same bytes and order, and written at
// 64 KiB, before every wait for input (standard input that is not a file, the keyboard, a pause),
// and at every end of the run: so that a program reading this one's output through a pipe sees
// each prompt before it must answer it. The program's own path writes what is gathered through
// this; nothing without a gathering PosixHost.
void writeGatheredOutput() noexcept;
// The same for signal handlers: async-signal-safe. When the signal came while the program's own
// path was writing what was gathered (how much of it had gone cannot be known here), it writes
// nothing and returns false; that path then writes the rest and, with endingSignal not 0, raises
// endingSignal again once it is done.
bool writeGatheredOutputFromSignal(int endingSignal) noexcept;

// Puts the offset of the open PosixHost's seekable standard input back just after the last byte
// taken; only lseek(2), for signal handlers. Idempotent; nothing without such an input.
void giveBackUnreadInput() noexcept;

}  // namespace platform
