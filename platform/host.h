#pragma once
// The operating system as the program sees it.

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
    // Writes bytes to standard output at once, untranslated; a failed write is ignored.
    virtual void writeOutput(std::string_view bytes) = 0;
    // The next byte of standard input, or -1 at its end.
    virtual int readInputByte() = 0;
    virtual std::optional<std::string> environment(const char* name) = 0;
    // Waits about this long without taking keys, so that keys typed meanwhile stay pending.
    virtual void pause(int milliseconds) = 0;
};

}  // namespace platform
