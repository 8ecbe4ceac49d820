#pragma once
// The operating system: standard input and output through the handles, binary, and the
// environment.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/buffered_input.h"

namespace platform {

class WindowsHost final : public StreamHost {
public:
    // input and output are the standard handles except in tests.
    WindowsHost(HANDLE input = GetStdHandle(STD_INPUT_HANDLE),
                HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE));

    // Whole writes with WriteFile, byte for byte: the C library's text mode would turn LF into
    // CR LF and stop reading at byte 26. A failure (a closed pipe, a full disk) drops the bytes
    // and is otherwise ignored.
    void writeOutput(std::string_view bytes) override;
    // Set but empty is a value, unlike unset.
    std::optional<std::string> environment(const char* name) override;
    void pause(int milliseconds) override;

private:
    // A stream is the console when GetConsoleMode works on it; a file, a pipe or the null
    // device is redirected.
    bool inputIsConsole() override;
    bool outputIsConsole() override;
    // ReadFile; the end of a file, a closed pipe and a read error all end the input.
    std::ptrdiff_t readInput(char* bytes, std::size_t capacity) override;

    HANDLE inputHandle;
    HANDLE output;
};

}  // namespace platform
