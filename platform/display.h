#pragma once
// The colour text display as the console sees it. Rows and columns count from 1.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc_display.h"

namespace platform {

struct CellSize {
    int columns = 0;
    int rows = 0;
};

struct CellPosition {
    int row = 1;
    int column = 1;
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// What the display reports at start. The size is the screen's: the display fits its own to it
// (pc::fitColumns, pc::fitRows), and the console takes it as it is.
struct DisplayState {
    int columns = 80;
    int rows = 25;
    int cursorRow = 1;
    int cursorColumn = 1;
    CursorShape cursorShape = startCursorShape;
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
    // Sounds the bell, gathered after what the calls before it gathered; moves nothing.
    virtual void bell() = 0;
    // Makes colour numbers 0..15 show the standard palette, where the display can.
    virtual void loadPalette() = 0;
    // Bytes written through to the terminal (the reports, "*Break*", the end prompt), sent after
    // what is gathered: from row, column on, or, while nothing was drawn since the last bytes
    // written through, where those left the cursor (row and column are then not used). They go
    // in the colours of the last drawing and move as on a terminal left alone: CR, LF, a wrap
    // after the last column, the whole screen up at the last row.
    virtual void writeThrough(int row, int column, std::string_view bytes) = 0;
    // Where the bytes written through left the cursor, while nothing was drawn since them: the
    // place to show it after them, since the screen's own cursor follows only their line ends.
    // Empty where no such bytes went to the screen.
    virtual std::optional<CellPosition> cursorAfterThrough() const { return std::nullopt; }
    // Sends what the calls above gathered; with writeThrough, the only call that reaches a
    // terminal.
    virtual void flush() = 0;
    // The last flush of the run, as the console gives the display back: a display may hold what
    // is gathered until the host's end, to send it there together with what puts the terminal
    // back. The host's end then sends it, whatever the display.
    virtual void flushAtEnd() { flush(); }
};

}  // namespace platform
