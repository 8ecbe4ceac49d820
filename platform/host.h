#pragma once
// The operating system as the program sees it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/support/redirection.h"

namespace platform {

class Host {
public:
    virtual ~Host() = default;
    // Where the keys come from and the text goes, for all who need it (the host's program, which
    // asks first, at start; the start-up, for the run state; a host made over this one): the
    // host's answers below, asked at the first call and the same from then on.
    const runtime::Redirection& redirection() {
        if (!found) {
            found = runtime::Redirection{.input = !inputIsConsole(),
                                         .output = !outputIsConsole(),
                                         .lineTerminal = consoleIsLineTerminal()};
        }
        return *found;
    }
    // Writes bytes to standard output, untranslated; a failed write is ignored. Where standard
    // output is not a terminal the host may gather them, keeping their order, as long as they
    // are written before every wait for input and at every end of the run.
    virtual void writeOutput(std::string_view bytes) = 0;
    // The bytes of standard input read ahead and not yet taken, at least one; waits for them
    // when there are none. Empty at the end of the input. Valid until the next call. A host reads
    // its input in blocks (BufferedInput), so that the console takes what is typed ahead at once.
    virtual std::string_view peekInput() = 0;
    // Takes the first count bytes of peekInput's view (count is at most its size).
    virtual void takeInput(std::size_t count) = 0;
    virtual std::optional<std::string> environment(const char* name) = 0;
    // Waits about this long without taking keys, so that keys typed meanwhile stay pending.
    virtual void pause(int milliseconds) = 0;

protected:
    // Whether standard input / output is the console (the controlling terminal). Asked once, by
    // redirection().
    virtual bool inputIsConsole() = 0;
    virtual bool outputIsConsole() = 0;
    // Whether the console is a terminal without a screen to draw on (a dumb terminal): it then
    // shows the text of standard output as it is written, and each line typed there is edited
    // and echoed by the terminal itself and read as the bytes of standard input. Asked once, by
    // redirection().
    virtual bool consoleIsLineTerminal() { return false; }

private:
    std::optional<runtime::Redirection> found;
};

}  // namespace platform
