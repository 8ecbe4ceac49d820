#pragma once
// A POSIX process as the program's host: standard input and output, and the environment.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/buffered_input.h"

namespace platform {

// Whether fd is the terminal open as terminalFd: false for files, pipes and other terminals.
bool isSameTerminal(int terminalFd, int fd);

// What the console is to a host: whether the stream open as fd is it.
using ConsoleRule = std::function<bool(int fd)>;

// A host derives from it where it has more to say of its streams (a window's own rule for the
// console, a terminal's line mode).
class PosixHost : public StreamHost {
public:
    // isConsole: which of the two streams are the console; where it is neither, both count as
    // redirected. inputFd and outputFd are standard input and output except in tests. A stream
    // that is the controlling terminal of a run in the background is left alone for the whole
    // run: as input it has ended, as output it takes nothing, so that the terminal neither shows
    // the run nor stops it.
    // A seekable standard input (a file) is left for the next reader just after the last byte
    // the run took, and after the LF that follows it where that byte was a CR (both are one line
    // end), whichever way the run ends: here, and from the signal handlers through
    // giveBackUnreadInput. A pipe or a terminal gives nothing back and is never read further.
    explicit PosixHost(ConsoleRule isConsole, int inputFd = 0, int outputFd = 1);
    // The console is the controlling terminal open as consoleFd (isSameTerminal), or nothing with
    // -1: a file, a pipe or another terminal is redirected.
    explicit PosixHost(int consoleFd, int inputFd = 0, int outputFd = 1);
    ~PosixHost() override;
    PosixHost(const PosixHost&) = delete;
    PosixHost& operator=(const PosixHost&) = delete;

    // Whole writes, surviving partial writes and interruptions; a failure (a closed pipe, a full
    // disk) drops the bytes and is otherwise ignored. Standard output that is not a terminal
    // gathers the bytes and writes them in large pieces (gathered_output.h).
    void writeOutput(std::string_view bytes) override;
    // Counts what the run took of a file, for its next reader.
    void takeInput(std::size_t count) override;
    std::optional<std::string> environment(const char* name) override;
    // Sleeps the whole time, through signals (sleepFor: what was gathered is written first).
    void pause(int milliseconds) override;

protected:
    // By the host's rule; asked through redirection().
    bool inputIsConsole() override;
    bool outputIsConsole() override;

private:
    // Standard input; its end after a read error too. Anything but a file may wait for its writer,
    // who may wait for this run's prompt: the wait is waitForInput's.
    std::ptrdiff_t readInput(char* bytes, std::size_t capacity) override;

    ConsoleRule isConsole;
    int inputFd;
    int outputFd;
    bool inputLeftAlone;
    bool outputLeftAlone;
    bool seekable = false;
    bool gathers = false;  // this host's output is the one gathered
};

// Puts the offset of the open PosixHost's seekable standard input back just after the last byte
// taken, or after the LF that follows it where it was a CR; only lseek(2) and read(2), for signal
// handlers. Idempotent; nothing without such an input.
void giveBackUnreadInput() noexcept;

}  // namespace platform
