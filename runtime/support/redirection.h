#pragma once
// Where standard input and standard output are, as the host finds them once at start
// (platform::Host::redirection). A leaf header: every folder may include it.

namespace runtime {

struct Redirection {
    bool input = false;   // standard input is not the console: the keys are its bytes
    bool output = false;  // standard output is not the console: the text goes there as bytes
    // The console is a terminal without a screen to draw on (a dumb terminal): it shows the
    // text of the output stream, and what is typed there arrives as lines that the terminal
    // itself edits and echoes.
    bool lineTerminal = false;

    // The keys are bytes of standard input: redirected, or lines of the line terminal.
    bool keysAsBytes() const { return input || lineTerminal; }
    // The text goes to standard output as bytes: redirected, or to the line terminal.
    bool textAsStream() const { return output || lineTerminal; }
    // Each typed line and its line end are on the terminal already: the terminal echoed them.
    bool linesEchoed() const { return lineTerminal && !input && !output; }
};

}  // namespace runtime
