#pragma once
// A terminal for the display's tests: it shows the bytes the ANSI display sends as a terminal of
// the xterm family would, in a grid of PC cells (the glyphs taken back to code page 437, the
// colours to PC attributes), so that a test can check what is drawn rather than how.
// Only what the display sends is understood: CUP, DECSTBM, CR, LF, EL, ED, SGR, DECSET / DECRST
// 7 and 25, DECSCUSR, DECSC / DECRC; other sequences and strings are passed over.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cell_grid.h"

namespace fakes {

class TerminalScreen {
public:
    TerminalScreen(int columns, int rows);

    void feed(std::string_view bytes);
    // A new size, every cell filled with fill: what a resize leaves is the display's to draw.
    void resize(int columns, int rows, char fill);

    int columns() const { return grid.columns(); }
    int rows() const { return grid.rows(); }
    const platform::CellGrid::Cell& cell(int row, int column) const { return grid.at(row, column); }
    // The codes of a row, trailing blanks dropped.
    std::string text(int row) const;

    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = true;
    int cursorStyle = -1;  // the last DECSCUSR, -1 before any
    bool autowrap = true;

private:
    void control(char final, std::string_view parameters, bool privateMode);
    void sgr(std::string_view parameters);
    void glyph(std::uint8_t code);
    void lineFeed();
    void eraseRow(int row, int from, int to);

    platform::CellGrid grid;
    std::uint8_t attribute = 7;
    int top = 1;
    int bottom = 0;  // the scroll region
    bool wrapPending = false;
    int savedRow = 1;
    int savedColumn = 1;

    enum class State : std::uint8_t { ground, escape, csi, string, stringEscape };
    State state = State::ground;
    std::string sequence;
    char32_t codePoint = 0;
    int continuation = 0;
};

}  // namespace fakes
