/*
 * Passes input, output, environment lookups and pauses to Win32 calls, on two handles that it
 * keeps but does not close.
 */
#include "platform/windows/host.h"

#include "platform/windows/console.h"

namespace platform {

WindowsHost::WindowsHost(HANDLE input, HANDLE output) : inputHandle(input), output(output) {}

bool WindowsHost::inputIsConsole() {
    return WindowsConsole::isConsole(inputHandle);
}

bool WindowsHost::outputIsConsole() {
    return WindowsConsole::isConsole(output);
}

// A failed write to standard output is not an error: it is left unreported on purpose.
void WindowsHost::writeOutput(std::string_view bytes) {
    writeWhole(output, bytes);
}

// The end of a file is a successful read of 0 bytes; a closed pipe fails and gives -1.
std::ptrdiff_t WindowsHost::readInput(char* bytes, std::size_t capacity) {
    DWORD got = 0;
    if (!ReadFile(inputHandle, bytes, static_cast<DWORD>(capacity), &got, nullptr)) return -1;
    return static_cast<std::ptrdiff_t>(got);
}

std::optional<std::string> WindowsHost::environment(const char* name) {
    std::string value(64, '\0');
    for (;;) {
        // Length 0 means either an empty value or a failure, so a stale error code must not decide
        // between them.
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        // A value of 63 characters fits at once; one of 64 returns 65, and the second round fits.
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);  // the size asked for, its terminating zero included
    }
}

void WindowsHost::pause(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace platform
