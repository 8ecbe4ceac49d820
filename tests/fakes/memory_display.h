#pragma once
// A display in memory: the cell display's cells and cursor, and counts of the calls that matter to
// the tests. A call outside the grid throws std::logic_error. The bytes written through move in
// the grid as on a terminal of the grid's size.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cell_display.h"

namespace fakes {

class MemoryDisplay : public platform::CellDisplay {
public:
    using Cell = platform::CellGrid::Cell;

    // A blank grid; the cursor at row 1, column 1, visible, in the usual shape.
    explicit MemoryDisplay(int columns = 80, int rows = 25);
    // As a new display of this size, recordRuns apart; the buffers are kept, so that one display
    // made for many runs allocates nothing when the next run is no larger.
    void reset(int columns, int rows);

    // What query() reports; empty makes it fail.
    std::optional<platform::DisplayState> reported;

    std::optional<platform::DisplayState> query() override { return reported; }
    void putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) override;
    void scrollUp(int top, int bottom, std::uint8_t fillAttribute) override;
    void blank(int top, int bottom, std::uint8_t fillAttribute) override;
    void showCursor(int row, int column, platform::CursorShape shape) override;
    void bell() override { ++bells; }
    void loadPalette() override { ++paletteLoads; }
    // Records where a series of bytes written through starts (it goes on until the next drawing)
    // and every byte of them.
    void writeThrough(int row, int column, std::string_view bytes) override;

    int columns() const { return cells().columns(); }
    int rows() const { return cells().rows(); }
    const Cell& cell(int row, int column) const;
    // The characters of one row, trailing blanks dropped.
    std::string text(int row) const;
    // The characters of one row as they are, all columns.
    std::string fullText(int row) const;
    // Writes text into a row with one attribute, as a test's starting screen: drawn, not counted.
    void fill(int row, std::string_view text, std::uint8_t attribute = 7);
    // Whether every cell of the row is a blank with this attribute.
    bool rowIsBlank(int row, std::uint8_t attribute) const;
    // Every row that is not blank in attribute 7, with its attributes, and the cursor: for test
    // failures.
    std::string dump() const;

    // The cell display's cursor, read as fields.
    const int& cursorRow = cursor().row;
    const int& cursorColumn = cursor().column;
    const platform::CursorShape& cursorShape = cursor().shape;
    const bool& cursorVisible = cursor().visible;

    int putRuns = 0;
    int scrolls = 0;
    int blanks = 0;
    int bells = 0;
    int paletteLoads = 0;
    int flushes = 0;
    int showCursors = 0;
    std::vector<std::pair<int, int>> throughOutputs;  // row, column where each series started
    std::string through;                              // every byte written through
    struct Run {
        int row;
        int column;
        std::string bytes;
        friend bool operator==(const Run&, const Run&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Run& r) {
            return out << r.row << "," << r.column << " \"" << r.bytes << "\"";
        }
    };
    std::vector<Run> runs;   // every putRun, in order
    bool recordRuns = true;  // false keeps runs empty: a fuzzer that never reads it runs faster

private:
    void show(const Changes&) override { ++flushes; }
    void checkRows(int top, int bottom, const char* what) const;
};

}  // namespace fakes
