/*
 * Cells lie row after row in one vector, and rows and columns count from 1. Each drawing call
 * checks its range before it changes anything, so a call that throws leaves the grid as it was.
 * Drawing also ends a series of direct output. Until then keepDirectOutput moves only an end
 * position, not the cells, and showCursor prefers that position to the one it is given.
 */
#include "fakes/memory_display.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace fakes {

namespace {

// Sets count cells from first to value: one cell, then copies of what is set, doubling. A few
// block copies in place of a store per cell: under the sanitizers each store is checked.
void fillCells(MemoryDisplay::Cell* first, std::size_t count, MemoryDisplay::Cell value) {
    // With no cells to set, even the store to the first one would be out of bounds.
    if (count == 0) return;
    first[0] = value;
    // For 80 cells the copies are 1, 2, 4, 8, 16, 32 and then the last 16. A copy takes at most
    // the done cells, so source and target never overlap.
    for (std::size_t done = 1; done < count; done *= 2) {
        std::copy_n(first, std::min(done, count - done), first + done);
    }
}

}  // namespace

MemoryDisplay::MemoryDisplay(int columns, int rows) {
    reset(columns, rows);
}

void MemoryDisplay::reset(int columns, int rows) {
    reported = platform::DisplayState{columns, rows, 1, 1, 0x0607};
    cursorRow = 1;
    cursorColumn = 1;
    cursorShape = 0x0607;
    cursorVisible = true;
    putRuns = scrolls = blanks = bells = paletteLoads = flushes = showCursors = 0;
    directOutputs.clear();
    runs.clear();
    columns_ = columns;
    rows_ = rows;
    // The grid never shrinks: a smaller display uses the front of it.
    const auto count = static_cast<std::size_t>(columns * rows);
    if (cells.size() < count) cells.resize(count);
    // Cells past count keep their old contents; the checks against the new size keep them out of
    // reach.
    fillCells(cells.data(), count, Cell{});
    directEnd.reset();
}

void MemoryDisplay::checkRows(int top, int bottom, const char* what) const {
    if (top < 1 || bottom > rows_ || top > bottom) {
        throw std::logic_error(std::string(what) + ": rows " + std::to_string(top) + ".." +
                               std::to_string(bottom) + " outside the grid");
    }
}

MemoryDisplay::Cell& MemoryDisplay::at(int row, int column) {
    // Checks nothing itself, so callers check first. With 80 columns, row 2, column 3 is index 80
    // + 2 = 82.
    return cells[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

const MemoryDisplay::Cell& MemoryDisplay::cell(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) {
        throw std::logic_error("cell outside the grid");
    }
    return cells[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

void MemoryDisplay::putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) {
    checkRows(row, row, "putRun");
    // A run may end in the last column but not wrap: with 80 columns, 10 bytes fit at column 71
    // and throw at 72.
    if (column < 1 || column - 1 + static_cast<int>(bytes.size()) > columns_) {
        throw std::logic_error("putRun past the row: column " + std::to_string(column) +
                               ", length " + std::to_string(bytes.size()));
    }
    endDirectOutput();
    ++putRuns;
    // The record owns its bytes, as the caller's view may not outlive the call.
    if (recordRuns) runs.push_back({row, column, std::string(bytes)});
    Cell* cell = &at(row, column);
    for (char c : bytes) *cell++ = {static_cast<std::uint8_t>(c), attribute};
}

void MemoryDisplay::scrollUp(int top, int bottom, std::uint8_t fillAttribute) {
    checkRows(top, bottom, "scrollUp");
    endDirectOutput();
    ++scrolls;
    // Whole rows at once: the cells are stored row after row.
    Cell* const first = &at(top, 1);
    const auto width = static_cast<std::size_t>(columns_);
    // For rows 2..4 this moves rows 3 and 4 to 2 and 3. Copying forward is right for the overlap
    // because the target starts first. For a single row the range is empty, and only the blanking
    // below takes effect.
    std::copy(first + width, first + width * static_cast<std::size_t>(bottom - top + 1), first);
    fillCells(&at(bottom, 1), width, Cell{' ', fillAttribute});
}

void MemoryDisplay::blank(int top, int bottom, std::uint8_t fillAttribute) {
    checkRows(top, bottom, "blank");
    endDirectOutput();
    ++blanks;
    fillCells(&at(top, 1), static_cast<std::size_t>((bottom - top + 1) * columns_),
              Cell{' ', fillAttribute});
}

void MemoryDisplay::showCursor(int row, int column, platform::CursorShape shape) {
    checkRows(row, row, "showCursor");
    // One column past the last is allowed: it is where keepDirectOutput stops after a full row.
    if (column < 1 || column > columns_ + 1) throw std::logic_error("showCursor past the row");
    ++showCursors;
    // While a series is open the position passed in is checked but not used.
    cursorRow = directEnd ? directEnd->first : row;
    cursorColumn = directEnd ? directEnd->second : column;
    cursorShape = shape;
    cursorVisible = true;
}

void MemoryDisplay::prepareDirectOutput(int row, int column) {
    checkRows(row, row, "prepareDirectOutput");
    // Further calls within a series keep its end position, so directOutputs gets one entry per
    // series.
    if (directEnd) return;
    directOutputs.emplace_back(row, column);
    directEnd = std::make_pair(row, column);
}

void MemoryDisplay::keepDirectOutput(std::string_view bytes) {
    if (!directEnd) return;
    // Bound by reference, so the steps below move directEnd itself.
    auto& [row, column] = *directEnd;
    for (char c : bytes) {
        if (c == '\r') {
            column = 1;
        } else if (c == '\n') {
            row = std::min(row + 1, rows_);
        } else {
            // With 80 columns, 100 characters from column 1 end at column 81 on the same row.
            column = std::min(column + 1, columns_ + 1);
        }
    }
}

std::string MemoryDisplay::fullText(int row) const {
    std::string line;
    for (int column = 1; column <= columns_; ++column) {
        line += static_cast<char>(cell(row, column).code);
    }
    return line;
}

std::string MemoryDisplay::text(int row) const {
    std::string line = fullText(row);
    // For an all-blank row the search gives npos, and adding 1 wraps it to 0, so the whole line
    // goes.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

void MemoryDisplay::fill(int row, std::string_view text, std::uint8_t attribute) {
    checkRows(row, row, "fill");
    // Text longer than the row is cut here, where putRun would throw.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(columns_));
    for (std::size_t i = 0; i < count; ++i) {
        at(row, static_cast<int>(i) + 1) = {static_cast<std::uint8_t>(text[i]), attribute};
    }
}

bool MemoryDisplay::rowIsBlank(int row, std::uint8_t attribute) const {
    for (int column = 1; column <= columns_; ++column) {
        const Cell& c = cell(row, column);
        if (c.code != ' ' || c.attribute != attribute) return false;
    }
    return true;
}

std::string MemoryDisplay::dump() const {
    std::string out;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "cursor %d,%d %s shape %04X\n", cursorRow, cursorColumn,
                  cursorVisible ? "shown" : "hidden", cursorShape);
    out += buffer;
    for (int row = 1; row <= rows_; ++row) {
        if (rowIsBlank(row, 7)) continue;
        std::snprintf(buffer, sizeof buffer, "%2d |", row);
        out += buffer;
        for (int column = 1; column <= columns_; ++column) {
            const std::uint8_t code = cell(row, column).code;
            // One character per cell, printable or not, keeps the attribute digits lined up below.
            out += code >= 32 && code < 127 ? static_cast<char>(code) : '?';
        }
        out += "|\n   |";
        // One hexadecimal digit per cell for attributes 0..15, '*' for the others.
        for (int column = 1; column <= columns_; ++column) {
            const std::uint8_t attribute = cell(row, column).attribute;
            out += attribute < 16 ? "0123456789ABCDEF"[attribute] : '*';
        }
        out += "|\n";
    }
    return out;
}

}  // namespace fakes
