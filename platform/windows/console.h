#pragma once
// The process's console: its input and output buffers, the modes and looks the run changes, and
// putting them back as they were found.

#include <windows.h>

#include <array>
#include <memory>
#include <string_view>

namespace platform {

// One console at a time: its restore record is shared with the control and fault handlers.
class WindowsConsole {
public:
    // CONIN$ and CONOUT$ of the console this process shares, whatever its standard handles are;
    // empty without a console. Saves the modes, the cursor, the text attribute and the output
    // code page, and sets the output code page to 437, the screen's.
    static std::unique_ptr<WindowsConsole> open();

    WindowsConsole(HANDLE input, HANDLE output);
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;
    // Restores and closes.
    ~WindowsConsole();

    HANDLE input() const { return inputHandle; }
    HANDLE output() const { return outputHandle; }

    // Whether handle is this console's: GetConsoleMode works on it (a file, a pipe or the null
    // device fails).
    static bool isConsole(HANDLE handle);

    // Keys as records: no processed input (Ctrl-C is a key), no line input, no echo. Idempotent;
    // false when the console refuses.
    bool enterRawMode();

    // The colour table found before the display loads its own, put back at the end.
    void keepColourTable(const std::array<COLORREF, 16>& table);

    // Modes, cursor size and visibility, text attribute, output code page and colour table as
    // they were found. Idempotent.
    void restore();

private:
    HANDLE inputHandle;
    HANDLE outputHandle;
};

// Writes all the bytes to handle (a console, a file or a pipe) in writes of at most 1 MiB; stops
// at the first write that fails or writes nothing.
void writeWhole(HANDLE handle, std::string_view bytes);

// The restore of the open console, for the control and fault handlers, from its static record.
// Idempotent; does nothing without an open console.
void restoreConsoleFromHandler() noexcept;

}  // namespace platform
