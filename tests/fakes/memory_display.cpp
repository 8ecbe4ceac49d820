/*
 * Draws into a grid of cells in memory and keeps a record of the calls for tests to inspect. Each
 * drawing override first checks its 1-based position and throws std::logic_error when it lies
 * outside the grid, then records the call, and last hands it to CellDisplay. The readers, from
 * fullText to dump, take their cells through cell(), which has the same kind of check.
 */
#include "fakes/memory_display.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace fakes {

MemoryDisplay::MemoryDisplay(int columns, int rows) : CellDisplay(columns, rows) {
    reset(columns, rows);
}

// Also clears the counters and records, so that one run's calls are not counted in the next.
void MemoryDisplay::reset(int columns, int rows) {
    reported = platform::DisplayState{columns, rows, 1, 1, platform::startCursorShape};
    putRuns = scrolls = blanks = bells = paletteLoads = flushes = showCursors = 0;
    throughOutputs.clear();
    through.clear();
    runs.clear();
    start(columns, rows);  // the storage is kept: one display for many runs allocates once
}

void MemoryDisplay::checkRows(int top, int bottom, const char* what) const {
    // An empty range, such as rows 5..4, is refused as well.
    if (top < 1 || bottom > rows() || top > bottom) {
        throw std::logic_error(std::string(what) + ": rows " + std::to_string(top) + ".." +
                               std::to_string(bottom) + " outside the grid");
    }
}

const MemoryDisplay::Cell& MemoryDisplay::cell(int row, int column) const {
    if (row < 1 || row > rows() || column < 1 || column > columns()) {
        throw std::logic_error("cell outside the grid");
    }
    return cells().at(row, column);
}

void MemoryDisplay::putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) {
    checkRows(row, row, "putRun");
    // In a row of 80 columns, two bytes at column 79 just fit, as 79 - 1 + 2 = 80; a third would
    // throw.
    if (column < 1 || column - 1 + static_cast<int>(bytes.size()) > columns()) {
        throw std::logic_error("putRun past the row: column " + std::to_string(column) +
                               ", length " + std::to_string(bytes.size()));
    }
    ++putRuns;
    if (recordRuns) runs.push_back({row, column, std::string(bytes)});
    // The class name is needed: a plain putRun would call this override again without end.
    CellDisplay::putRun(row, column, bytes, attribute);
}

void MemoryDisplay::scrollUp(int top, int bottom, std::uint8_t fillAttribute) {
    checkRows(top, bottom, "scrollUp");
    ++scrolls;
    CellDisplay::scrollUp(top, bottom, fillAttribute);
}

void MemoryDisplay::blank(int top, int bottom, std::uint8_t fillAttribute) {
    checkRows(top, bottom, "blank");
    ++blanks;
    CellDisplay::blank(top, bottom, fillAttribute);
}

void MemoryDisplay::showCursor(int row, int column, platform::CursorShape shape) {
    checkRows(row, row, "showCursor");
    // One column past the last is allowed, so 81 is valid in a row of 80.
    if (column < 1 || column > columns() + 1) throw std::logic_error("showCursor past the row");
    ++showCursors;
    CellDisplay::showCursor(row, column, shape);
}

void MemoryDisplay::writeThrough(int row, int column, std::string_view bytes) {
    checkRows(row, row, "writeThrough");
    // The position is noted only while cursorAfterThrough() is false, but the bytes are always
    // added, so one entry may stand for several writes.
    if (!cursorAfterThrough()) throughOutputs.emplace_back(row, column);
    through += bytes;
    CellDisplay::writeThrough(row, column, bytes);
}

std::string MemoryDisplay::fullText(int row) const {
    std::string line;
    for (int column = 1; column <= columns(); ++column) {
        line += static_cast<char>(cell(row, column).code);
    }
    return line;
}

std::string MemoryDisplay::text(int row) const {
    std::string line = fullText(row);
    // For a row of spaces the search gives npos, and adding 1 wraps it to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

void MemoryDisplay::fill(int row, std::string_view text, std::uint8_t attribute) {
    checkRows(row, row, "fill");
    // Goes straight to the base class, so preparing a row is neither counted nor recorded; text
    // longer than the row is cut.
    CellDisplay::putRun(row, 1, text.substr(0, static_cast<std::size_t>(columns())), attribute);
}

bool MemoryDisplay::rowIsBlank(int row, std::uint8_t attribute) const {
    for (int column = 1; column <= columns(); ++column) {
        const Cell& c = cell(row, column);
        // A space in another attribute does not count as blank.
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
    for (int row = 1; row <= rows(); ++row) {
        // Rows of spaces in attribute 7 are left out to keep the dump short; the row numbers show
        // the gaps.
        if (rowIsBlank(row, 7)) continue;
        std::snprintf(buffer, sizeof buffer, "%2d |", row);
        out += buffer;
        for (int column = 1; column <= columns(); ++column) {
            const std::uint8_t code = cell(row, column).code;
            // Codes outside printable ASCII become '?', so each cell still takes one column and
            // lines up with its attribute below.
            out += code >= 32 && code < 127 ? static_cast<char>(code) : '?';
        }
        out += "|\n   |";
        // One hexadecimal digit per cell for attributes 0..15, '*' for the others.
        for (int column = 1; column <= columns(); ++column) {
            const std::uint8_t attribute = cell(row, column).attribute;
            out += attribute < 16 ? "0123456789ABCDEF"[attribute] : '*';
        }
        out += "|\n";
    }
    return out;
}

}  // namespace fakes
