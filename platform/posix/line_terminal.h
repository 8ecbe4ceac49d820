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

    // After a stop and a continue, when both streams are the terminal, whose line mode has
    // dropped the line half typed: what was written after the terminal's last line end (the
    // program's own, or the echo of an answer), that is the prompt waiting for its answer, again,
    // on a new line, as a shell shows its prompt again.
    void showPendingLineAgain();

private:
    bool inputIsConsole() override { return inputIsTerminal; }
    bool outputIsConsole() override { return outputIsTerminal; }
    bool consoleIsLineTerminal() override { return true; }
    // The lines as the terminal gives them; a continue while a line is awaited shows the pending
    // line again.
    std::ptrdiff_t readLines(char* bytes, std::size_t capacity);

    PosixHost& host;
    PosixTerminal& terminal;
    bool inputIsTerminal;
    bool outputIsTerminal;
    bool lineEndsOnly;        // LF alone: the terminal adds the CR
    std::string pendingLine;  // written to the terminal since the last line end on it
    BufferedInput lines{
        [this](char* bytes, std::size_t capacity) { return readLines(bytes, capacity); }};
};

// The keyboard of a line terminal, for the end prompt only: one key, read without echo in the
// terminal's character mode, which is left again at once. A continue while it waits shows the end
// prompt again (LineTerminalHost::showPendingLineAgain).
class LineTerminalKeyboard final : public Keyboard {
public:
    LineTerminalKeyboard(PosixTerminal& terminal, LineTerminalHost& host)
        : terminal(terminal), host(host) {}

    // Any byte is a key. A terminal that has gone ends the run (terminalGone).
    KeyPress readKey() override;
    bool keyWaiting() override { return false; }
    void discardPending() override;

private:
    PosixTerminal& terminal;
    LineTerminalHost& host;
};

}  // namespace platform
