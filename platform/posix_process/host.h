#pragma once
// A POSIX process as the program's host: standard input and output, and the environment.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/buffered_input.h"

namespace platform {

// Whether fd is the terminal open as terminalFd: false for files, pipes and other terminals.
bool isSameTerminal(int terminalFd, int fd);

class PosixHost final : public StreamHost {
public:
    // consoleFd: the controlling terminal, or -1 without one (both streams then count as
    // redirected). inputFd and outputFd are standard input and output except in tests. A stream
    // that is the controlling terminal of a run in the background is left alone for the whole
    // run: as input it has ended, as output it takes nothing, so that the terminal neither shows
    // the run nor stops it.
    // A seekable standard input (a file) is left for the next reader just after the last byte
    // the run took, and after the LF that follows it where that byte was a CR (both are one line
    // end), whichever way the run ends: here, and from the signal handlers through
    // giveBackUnreadInput. A pipe or a terminal gives nothing back and is never read further.
    explicit PosixHost(int consoleFd, int inputFd = 0, int outputFd = 1);
    ~PosixHost() override;
    PosixHost(const PosixHost&) = delete;
    PosixHost& operator=(const PosixHost&) = delete;

    // A stream is the console when it is the controlling terminal itself; a file, a pipe or
    // another terminal is redirected.
    bool inputIsConsole() override;
    bool outputIsConsole() override;
    // Whole writes, surviving partial writes and interruptions; a failure (a closed pipe, a full
    // disk) drops the bytes and is otherwise ignored. Standard output that is not a terminal
    // gathers the bytes and writes them in large pieces (gathered_output.h).
    void writeOutput(std::string_view bytes) override;
    // Counts what the run took of a file, for its next reader.
    void takeInput(std::size_t count) override;
    std::optional<std::string> environment(const char* name) override;
    // Sleeps the whole time, through signals; what was gathered is written first.
    void pause(int milliseconds) override;

private:
    // Standard input; its end after a read error too. Anything but a file may wait for its writer,
    // who may wait for this run's prompt: what was gathered is written first.
    std::ptrdiff_t readInput(char* bytes, std::size_t capacity) override;

    int consoleFd;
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
