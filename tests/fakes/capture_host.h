#pragma once
// A host in memory: standard output is captured, standard input is a scripted byte string, and
// the redirection of each is a flag.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace fakes {

class CaptureHost : public platform::Host {
public:
    bool inputConsole = true;
    bool outputConsole = true;
    bool lineTerminal = false;  // the console is a terminal without a screen
    std::string output;         // every byte written to standard output
    int writes = 0;             // writeOutput calls
    std::string_view input;     // standard input; not copied, so a large input costs nothing
    std::size_t inputRead = 0;
    int endReads = 0;  // reads at the end of the input
    std::map<std::string, std::string> variables;
    int pausedMs = 0;   // the time the program waited
    int questions = 0;  // of the three below, asked through redirection()

    bool inputIsConsole() override {
        ++questions;
        return inputConsole;
    }
    bool outputIsConsole() override {
        ++questions;
        return outputConsole;
    }
    bool consoleIsLineTerminal() override {
        ++questions;
        return lineTerminal;
    }
    void writeOutput(std::string_view bytes) override;
    // Standard input a byte at a time: each peek reads one byte through readInputByte.
    std::string_view peekInput() override;
    void takeInput(std::size_t count) override;
    // The next byte of the scripted input, or -1 at its end (counted in endReads).
    virtual int readInputByte();
    std::optional<std::string> environment(const char* name) override;
    // Takes no time; counts the time asked for.
    void pause(int milliseconds) override { pausedMs += milliseconds; }

private:
    // The byte that peekInput read, until it is taken.
    char held = 0;
    bool holding = false;
};

}  // namespace fakes
