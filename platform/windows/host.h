#pragma once
// The operating system: standard input and output through the handles, binary, and the
// environment.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace platform {

class WindowsHost final : public Host {
public:
    // input and output are the standard handles except in tests.
    WindowsHost(HANDLE input = GetStdHandle(STD_INPUT_HANDLE),
                HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE));

    // A stream is the console when GetConsoleMode works on it; a file, a pipe or the null
    // device is redirected.
    bool inputIsConsole() override;
    bool outputIsConsole() override;
    // Whole writes with WriteFile, byte for byte: the C library's text mode would turn LF into
    // CR LF and stop reading at byte 26. A failure (a closed pipe, a full disk) drops the bytes
    // and is otherwise ignored.
    void writeOutput(std::string_view bytes) override;
    // Reads standard input in blocks; -1 at its end and after a read error, from then on.
    int readInputByte() override;
    // Set but empty is a value, unlike unset.
    std::optional<std::string> environment(const char* name) override;
    void pause(int milliseconds) override;

private:
    HANDLE input;
    HANDLE output;
    char buffer[4096];
    std::size_t next = 0;
    std::size_t filled = 0;
    bool ended = false;
};

}  // namespace platform
