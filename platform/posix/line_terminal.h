#pragma once
// A terminal without a screen to draw on (TERM=dumb: the shell buffers of editors, many IDE
// consoles): the run sends it no control sequence and asks it nothing. It shows the text of
// standard output as it is written, with the terminal's own line ends; each answer is a line that
// the terminal edits and echoes in its own line mode; the end prompt reads one key.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/buffered_input.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace platform {

class PosixHost;
class PosixTerminal;

// Standard input and output of a run on a line terminal.
class LineTerminalHost final : public Host {
public:
    LineTerminalHost(PosixHost& host, PosixTerminal& terminal);

    bool inputIsConsole() override { return inputIsTerminal; }
    bool outputIsConsole() override { return outputIsTerminal; }
    bool consoleIsLineTerminal() override { return true; }
    // To the terminal each CR LF goes as LF where the terminal adds the CR itself.
    void writeOutput(std::string_view bytes) override;
    // From the terminal, in its line mode: the bytes of each line as it is entered. The
    // interrupt key (SIGINT) while a line is awaited is the break byte 3; the end-of-file key at
    // the start of a line ends the input, as the end of a redirected input does. Redirected
    // standard input is the POSIX host's.
    std::string_view peekInput() override;
    void takeInput(std::size_t count) override;
    std::optional<std::string> environment(const char* name) override;
    void pause(int milliseconds) override;

private:
    // The lines as the terminal gives them.
    std::ptrdiff_t readLines(char* bytes, std::size_t capacity);

    PosixHost& host;
    PosixTerminal& terminal;
    bool inputIsTerminal;
    bool outputIsTerminal;
    bool lineEndsOnly;  // LF alone: the terminal adds the CR
    BufferedInput lines{
        [this](char* bytes, std::size_t capacity) { return readLines(bytes, capacity); }};
};

// The keyboard of a line terminal, for the end prompt only: one key, read without echo in the
// terminal's character mode, which is left again at once.
class LineTerminalKeyboard final : public Keyboard {
public:
    explicit LineTerminalKeyboard(PosixTerminal& terminal) : terminal(terminal) {}

    // Any byte is a key. A terminal that has gone ends the run (runtime::ProgramEnd, hangup).
    KeyPress readKey() override;
    bool keyWaiting() override { return false; }
    void discardPending() override;

private:
    PosixTerminal& terminal;
};

}  // namespace platform
