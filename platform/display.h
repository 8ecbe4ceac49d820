#pragma once
// The colour text display as the console sees it. Rows and columns count from 1.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A cursor shape as a PC display gives it: start scan line in the high byte, end scan line in
// the low byte, bit 13 set for a hidden cursor.
using CursorShape = std::uint16_t;
inline constexpr CursorShape underlineCursor = 0x0707;  // the cell's bottom scan line
inline constexpr CursorShape lowerHalfCursor = 0x0407;  // lines 4 to 7 of 0..7
inline constexpr CursorShape cursorOffBit = 0x2000;

// What the display reports at start.
struct DisplayState {
    int columns = 80;
    int rows = 25;
    int cursorRow = 1;
    int cursorColumn = 1;
    CursorShape cursorShape = 0x0607;
};

class Display {
public:
    virtual ~Display() = default;
    // Size, cursor and cursor shape found at start; nothing is drawn. Empty when the display
    // cannot tell.
    virtual std::optional<DisplayState> query() = 0;
    // Puts a run of character codes with one attribute from row, column on; the terminal cursor
    // does not move. requires the run to end on or before the last column.
    virtual void putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) = 0;
    // Rows top+1..bottom move up one row; row bottom becomes blanks in fillAttribute.
    virtual void scrollUp(int top, int bottom, std::uint8_t fillAttribute) = 0;
    // Rows top..bottom become blanks in fillAttribute.
    virtual void blank(int top, int bottom, std::uint8_t fillAttribute) = 0;
    // Shows the terminal cursor at row, column (column may be columns + 1: the line is full).
    virtual void showCursor(int row, int column, CursorShape shape) = 0;
    virtual void hideCursor() = 0;
    virtual void bell() = 0;
    // Makes colour numbers 0..15 show the standard palette, where the display can.
    virtual void loadPalette() = 0;
    // Before bytes go straight to standard output while it is this display: sends what is
    // gathered and puts the terminal cursor at row, column, so that the bytes appear there. While
    // nothing was drawn since the last bytes written straight, they go on where those left the
    // cursor instead, and row and column are not used.
    virtual void prepareDirectOutput(int row, int column) = 0;
    // After those bytes were written: the display follows them (where they left the cursor, what
    // they show). Until something is drawn again, showCursor shows the cursor where they left it.
    virtual void keepDirectOutput(std::string_view bytes) = 0;
    // Sends what the calls above gathered; the only call that reaches a terminal.
    virtual void flush() = 0;
};

}  // namespace platform
