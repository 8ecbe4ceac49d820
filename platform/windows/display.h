#pragma once
// The display drawn in the console's screen buffer with the console's own calls: cells with PC
// attributes, no terminal sequences.

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/display.h"

namespace platform {

class WindowsConsole;

// The screen is the buffer's window as it stood at start: row 1 is its top row. Cells go into the
// buffer at once (the console shows them when it draws next); the cursor's place, size and
// visibility are sent at flush, so that it never shows halfway through a redraw.
class WindowsDisplay final : public Display {
public:
    explicit WindowsDisplay(WindowsConsole& console);

    std::optional<DisplayState> query() override;
    void putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) override;
    void scrollUp(int top, int bottom, std::uint8_t fillAttribute) override;
    void blank(int top, int bottom, std::uint8_t fillAttribute) override;
    void showCursor(int row, int column, CursorShape shape) override;
    void hideCursor() override;
    void bell() override;
    void loadPalette() override;
    // Written to the console in the colours of the last text; the console's cursor follows them,
    // and the display takes its place from there.
    void writeThrough(int row, int column, std::string_view bytes) override;
    void flush() override;

    // The console cursor's size in percent of the cell for a shape: the share of the cell's 8
    // scan lines that it covers (13 for the underline, 50 for the lower half), 1 to 100.
    static DWORD cursorPercent(CursorShape shape);
    // The shape for a console cursor size: the bottom scan lines it covers.
    static CursorShape shapeOfPercent(DWORD percent);

private:
    COORD at(int row, int column) const;
    void followWindow();

    WindowsConsole& console;
    HANDLE output;
    SMALL_RECT window{0, 0, 79, 24};  // in buffer coordinates
    bool windowMoved = false;    // bytes written through may have scrolled the buffer or window
    bool throughSeries = false;  // bytes were written through since the last drawing
    std::vector<CHAR_INFO> cells;
    std::uint8_t lastAttribute = 7;
    // The cursor as it should be after the next flush, and as the console has it.
    bool cursorVisible = true;
    COORD cursorAt{0, 0};
    DWORD cursorSize = 25;
    bool cursorSent = false;
    CONSOLE_CURSOR_INFO sentInfo{};
    COORD sentAt{-1, -1};
};

}  // namespace platform
