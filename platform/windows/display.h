#pragma once
// The display drawn in the console's screen buffer with the console's own calls: cells with PC
// attributes, no terminal sequences.

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/cell_display.h"

namespace platform {

class WindowsConsole;

// The screen is the buffer's window as it stood at start: row 1 is its top row. Cells go into the
// buffer at once (the console shows them when it draws next); the cursor's place, size and
// visibility are sent at flush, so that it never shows halfway through a redraw.
class WindowsDisplay final : public CellDisplay {
public:
    explicit WindowsDisplay(WindowsConsole& console);

    std::optional<DisplayState> query() override;
    void putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) override;
    void scrollUp(int top, int bottom, std::uint8_t fillAttribute) override;
    void blank(int top, int bottom, std::uint8_t fillAttribute) override;
    void showCursor(int row, int column, CursorShape shape) override;
    void bell() override;
    void loadPalette() override;

    // The console cursor's size in percent of the cell for a shape: the share of the cell's 8
    // scan lines that it covers (13 for the underline, 50 for the lower half), 1 to 100.
    static DWORD cursorPercent(CursorShape shape);
    // The shape for a console cursor size: the bottom scan lines it covers.
    static CursorShape shapeOfPercent(DWORD percent);

private:
    // The cursor: its place, size and visibility, each sent only where it changed.
    void show(const Changes& changes) override;
    CellSize deviceSize() const override;
    // Written to the console in the colours of the last drawing; the console's cursor follows
    // them, and a line feed at the bottom may scroll the buffer or move the window: the screen is
    // then the window where it is, and the cursor where the console has it.
    std::optional<CellPosition> sendThrough(std::string_view bytes,
                                            std::optional<CellPosition> start) override;
    void blankRows(int top, int bottom, std::uint8_t fillAttribute);
    COORD at(int row, int column) const;

    WindowsConsole& console;
    HANDLE output;
    SMALL_RECT window{0, 0, 79, 24};  // in buffer coordinates
    std::vector<CHAR_INFO> cells;
    DWORD cursorSize = 25;  // as found, until a shape is shown
    CONSOLE_CURSOR_INFO sentInfo{};
    COORD sentAt{-1, -1};
};

}  // namespace platform
