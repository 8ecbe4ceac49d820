#pragma once
// The operating system as the program sees it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Host {
public:
    virtual ~Host() = default;
    // Whether standard input / output is the console (the controlling terminal). Asked once.
    virtual bool inputIsConsole() = 0;
    virtual bool outputIsConsole() = 0;
    // Whether the console is a terminal without a screen to draw on (a dumb terminal): it then
    // shows the text of standard output as it is written, and each line typed there is edited
    // and echoed by the terminal itself and read as the bytes of standard input. Asked once.
    virtual bool consoleIsLineTerminal() { return false; }
    // Writes bytes to standard output, untranslated; a failed write is ignored. Where standard
    // output is not a terminal the host may gather them, keeping their order, as long as they
    // are written before every wait for input and at every end of the run.
    virtual void writeOutput(std::string_view bytes) = 0;
    // The next byte of standard input, or -1 at its end.
    virtual int readInputByte() = 0;
    // The bytes of standard input read ahead and not yet taken, at least one; waits for them
    // when there are none. Empty at the end of the input. Valid until the next call.
    virtual std::string_view peekInput() {
        if (!holding) {
            const int byte = readInputByte();
            if (byte < 0) return {};
            held = static_cast<char>(byte);
            holding = true;
        }
        return {&held, 1};
    }
    // Takes the first count bytes of peekInput's view (count is at most its size).
    virtual void takeInput(std::size_t count) {
        if (count > 0) holding = false;
    }
    virtual std::optional<std::string> environment(const char* name) = 0;
    // Waits about this long without taking keys, so that keys typed meanwhile stay pending.
    virtual void pause(int milliseconds) = 0;

private:
    // The byte the default peekInput read, until it is taken.
    char held = 0;
    bool holding = false;
};

}  // namespace platform
