#include "platform/windows/console.h"

#include <atomic>

namespace platform {
namespace {

constexpr UINT screenCodePage = 437;

// What the handlers need to put the console back. File scope because a control handler (on a
// thread of its own) and a fault handler can reach nothing else; only the open WindowsConsole
// writes it, each part before its flag is set.
struct RestoreRecord {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    bool haveInputMode = false;
    DWORD inputMode = 0;
    bool haveOutputMode = false;
    DWORD outputMode = 0;
    bool haveCursor = false;
    CONSOLE_CURSOR_INFO cursor{};
    bool haveAttribute = false;
    WORD attribute = 0;
    UINT codePage = 0;
    std::atomic<bool> haveColours{false};
    std::array<COLORREF, 16> colours{};
    std::atomic<bool> armed{false};  // something to put back
};
RestoreRecord record;

HANDLE openBuffer(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

std::unique_ptr<WindowsConsole> WindowsConsole::open() {
    const HANDLE output = openBuffer(L"CONOUT$");
    if (output == INVALID_HANDLE_VALUE) return nullptr;
    if (!isConsole(output)) {
        CloseHandle(output);
        return nullptr;
    }
    const HANDLE input = openBuffer(L"CONIN$");
    if (input == INVALID_HANDLE_VALUE) {
        CloseHandle(output);
        return nullptr;
    }
    return std::make_unique<WindowsConsole>(input, output);
}

WindowsConsole::WindowsConsole(HANDLE input, HANDLE output)
    : inputHandle(input), outputHandle(output) {
    record.input = input;
    record.output = output;
    record.haveInputMode = GetConsoleMode(input, &record.inputMode) != 0;
    record.haveOutputMode = GetConsoleMode(output, &record.outputMode) != 0;
    record.haveCursor = GetConsoleCursorInfo(output, &record.cursor) != 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    record.haveAttribute = GetConsoleScreenBufferInfo(output, &info) != 0;
    record.attribute = info.wAttributes;
    record.codePage = GetConsoleOutputCP();
    record.haveColours = false;
    record.armed = true;
    // Bytes written through (reports, the end prompt) are code page 437 text, and the console
    // does only what a PC does with CR, LF, BEL and BS: no terminal sequences.
    if (record.codePage != screenCodePage) SetConsoleOutputCP(screenCodePage);
    if (record.haveOutputMode) {
        SetConsoleMode(output, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    }
}

WindowsConsole::~WindowsConsole() {
    restore();
    record.input = INVALID_HANDLE_VALUE;
    record.output = INVALID_HANDLE_VALUE;
    CloseHandle(inputHandle);
    CloseHandle(outputHandle);
}

void writeWhole(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        constexpr std::size_t largestWrite = 1 << 20;
        DWORD written = 0;
        const auto size =
            static_cast<DWORD>(bytes.size() < largestWrite ? bytes.size() : largestWrite);
        if (!WriteFile(handle, bytes.data(), size, &written, nullptr) || written == 0) return;
        bytes.remove_prefix(written);
    }
}

bool WindowsConsole::isConsole(HANDLE handle) {
    DWORD mode;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

bool WindowsConsole::enterRawMode() {
    record.armed = true;
    return SetConsoleMode(inputHandle, ENABLE_EXTENDED_FLAGS) != 0;
}

void WindowsConsole::keepColourTable(const std::array<COLORREF, 16>& table) {
    if (record.haveColours) return;  // the first table is the one found
    record.colours = table;
    record.haveColours = true;
    record.armed = true;
}

void WindowsConsole::restore() {
    restoreConsoleFromHandler();
}

void restoreConsoleFromHandler() noexcept {
    if (!record.armed.exchange(false)) return;
    // Failures are ignored on purpose: a console that went away has nothing left to put back.
    if (record.haveColours.exchange(false)) {
        CONSOLE_SCREEN_BUFFER_INFOEX info{};
        info.cbSize = sizeof info;
        if (GetConsoleScreenBufferInfoEx(record.output, &info)) {
            for (std::size_t i = 0; i < record.colours.size(); ++i) {
                info.ColorTable[i] = record.colours[i];
            }
            // The window given back is taken as exclusive of its right and bottom edges.
            ++info.srWindow.Right;
            ++info.srWindow.Bottom;
            SetConsoleScreenBufferInfoEx(record.output, &info);
        }
    }
    if (record.haveAttribute) SetConsoleTextAttribute(record.output, record.attribute);
    if (record.haveCursor) SetConsoleCursorInfo(record.output, &record.cursor);
    if (record.haveOutputMode) SetConsoleMode(record.output, record.outputMode);
    if (record.haveInputMode) SetConsoleMode(record.input, record.inputMode);
    if (GetConsoleOutputCP() != record.codePage) SetConsoleOutputCP(record.codePage);
}

}  // namespace platform
