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

void WindowsHost::writeOutput(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        constexpr std::size_t largestWrite = 1 << 20;
        DWORD written = 0;
        const auto size = static_cast<DWORD>(left < largestWrite ? left : largestWrite);
        if (!WriteFile(output, data, size, &written, nullptr) || written == 0) {
            return;  // ignored on purpose: a failed write to standard output is not an error
        }
        data += written;
        left -= written;
    }
}

std::ptrdiff_t WindowsHost::readInput(char* bytes, std::size_t capacity) {
    DWORD got = 0;
    if (!ReadFile(inputHandle, bytes, static_cast<DWORD>(capacity), &got, nullptr)) return -1;
    return static_cast<std::ptrdiff_t>(got);
}

std::optional<std::string> WindowsHost::environment(const char* name) {
    std::string value(64, '\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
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
