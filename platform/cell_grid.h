#pragma once
// The cells of a PC text screen, and how the bytes written through to a terminal move in them:
// shared by every display that keeps a copy of what the screen shows.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc_display.h"

namespace platform {

class CellGrid {
public:
    struct Cell {
        std::uint8_t code = ' ';
        pc::Attribute attribute = pc::standardAttribute;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    // Where the bytes written through stand: the next cell they fill, and whether they filled the
    // last column of a row, which holds the wrap back until the next character.
    struct Through {
        int row = 1;
        int column = 1;
        bool wrapPending = false;
    };

    CellGrid(int columns, int rows) { resize(columns, rows); }
    // Blank cells in the standard attribute; the storage is kept where it is large enough.
    void resize(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // requires 1 <= row <= rows, 1 <= column <= columns.
    Cell& at(int row, int column) { return cells[index(row, column)]; }
    const Cell& at(int row, int column) const { return cells[index(row, column)]; }

    // A run of codes in one attribute from row, column on; requires the run to fit in the row.
    void put(int row, int column, std::string_view codes, pc::Attribute attribute);
    // Rows top+1..bottom move up one row; row bottom becomes blanks in fill.
    void scrollUp(int top, int bottom, pc::Attribute fill);
    // Rows top..bottom become blanks in fill.
    void blank(int top, int bottom, pc::Attribute fill);

    // Follows bytes written through to a terminal of width x height cells (its own size, which
    // may differ from the grid's) as the terminal moves them, in attribute: CR to column 1, LF
    // down a row and, at the last row, the whole screen up; every other byte from 0x20 on (but
    // 0x7F) fills a cell and moves right, wrapping after the last column when the next one comes.
    // Cells outside the grid are shown by the terminal but not kept. Other control bytes move
    // nothing.
    void writeThrough(Through& position, std::string_view bytes, pc::Attribute attribute, int width,
                      int height);

private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
    }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells;
};

}  // namespace platform
