/*
 * Keeps a screen's cells in one array, row after row, and replays on them how a terminal moves
 * text. Drawing calls bring their own 1-based positions, checked only by assertions; writeThrough
 * keeps its place in the caller's Through, so the calls of one series must pass the same one. Its
 * line feeds at the last row go through scrollUp, which leaves the freed row to blank.
 */
#include "platform/cell_grid.h"

#include <algorithm>
#include <cassert>

namespace platform {

void CellGrid::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    cells.assign(static_cast<std::size_t>(columns * rows), Cell{});
}

void CellGrid::put(int row, int column, std::string_view codes, pc::Attribute attribute) {
    assert(row >= 1 && row <= rows_ && column >= 1);
    assert(column - 1 + static_cast<int>(codes.size()) <= columns_);
    Cell* cell = &at(row, column);
    for (const char code : codes) *cell++ = Cell{static_cast<std::uint8_t>(code), attribute};
}

void CellGrid::scrollUp(int top, int bottom, pc::Attribute fill) {
    assert(1 <= top && top <= bottom && bottom <= rows_);
    // The cells are stored row after row: the rows move in one copy.
    std::copy(&at(top, 1) + columns_, &at(bottom, 1) + columns_, &at(top, 1));
    blank(bottom, bottom, fill);
}

void CellGrid::blank(int top, int bottom, pc::Attribute fill) {
    assert(1 <= top && top <= bottom && bottom <= rows_);
    std::fill(&at(top, 1), &at(bottom, 1) + columns_, Cell{' ', fill});
}

void CellGrid::writeThrough(Through& position, std::string_view bytes, pc::Attribute attribute,
                            int width, int height) {
    // The smaller height bounds the line feeds: a terminal of 30 rows over 25 kept ones scrolls
    // the cells at row 25.
    const int lastRow = std::min(height, rows_);
    const auto lineFeed = [&] {
        if (position.row < lastRow) {
            ++position.row;
        } else {
            // At the terminal's last row the whole terminal moves up.
            scrollUp(1, position.row, attribute);
        }
    };
    for (const char byte : bytes) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code == '\r') {
            position.column = 1;
            position.wrapPending = false;
        } else if (code == '\n') {
            lineFeed();
            position.wrapPending = false;
        } else if (code >= 0x20 && code != 0x7F) {
            // A full row followed by CR LF moves down one row, not two: at width 80 the 80th
            // character only sets the mark, and CR clears it.
            if (position.wrapPending) {
                position.column = 1;
                lineFeed();
                position.wrapPending = false;
            }
            if (position.column <= columns_)
                at(position.row, position.column) = Cell{code, attribute};
            if (position.column < width) {
                ++position.column;
            } else {
                position.wrapPending = true;
            }
        }
    }
}

}  // namespace platform
