/*
 * Keeps the screen as a grid of cells and gathers what changed until flush passes it to show.
 * Drawing calls alter the grid and then widen the changed rows through drawn. Bytes written
 * straight to the device form a series, whose position carries over from one writeThrough to the
 * next until something is drawn or the cursor is shown elsewhere.
 */
#include "platform/cell_display.h"

#include <algorithm>

namespace platform {

void CellDisplay::start(int columns, int rows, const Cursor& cursor) {
    grid.resize(columns, rows);
    cursor_ = cursor;
    series.reset();
    drawnAttribute = pc::standardAttribute;
    changes = Changes{};
}

void CellDisplay::start(int columns, int rows) {
    start(columns, rows, Cursor{});
}

// Changed rows are kept as one span: drawing row 3 and then row 10 leaves 3 to 10, the rows
// between included.
void CellDisplay::drawn(int top, int bottom, pc::Attribute attribute) {
    series.reset();
    drawnAttribute = attribute;
    changes.top = changes.rows() ? std::min(changes.top, top) : top;
    changes.bottom = std::max(changes.bottom, bottom);
}

void CellDisplay::putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) {
    grid.put(row, column, bytes, attribute);
    drawn(row, row, attribute);
}

void CellDisplay::scrollUp(int top, int bottom, std::uint8_t fillAttribute) {
    grid.scrollUp(top, bottom, fillAttribute);
    drawn(top, bottom, fillAttribute);
}

void CellDisplay::blank(int top, int bottom, std::uint8_t fillAttribute) {
    grid.blank(top, bottom, fillAttribute);
    drawn(top, bottom, fillAttribute);
}

void CellDisplay::showCursor(int row, int column, CursorShape shape) {
    if (series) {
        if (series->row == row && series->column == column) {
            // The series goes on from the same cell, but its next byte no longer wraps first.
            series->wrapPending = false;
        } else {
            series.reset();  // the next bytes start where they are told
        }
    }
    cursor_ = Cursor{row, column, shape, !cursorHidden(shape), true};
    changes.cursor = true;
}

void CellDisplay::hideCursor() {
    cursor_.visible = false;
    changes.cursor = true;
}

void CellDisplay::bell() {
    ++changes.bells;
}

void CellDisplay::writeThrough(int row, int column, std::string_view bytes) {
    const CellSize device = deviceSize();
    std::optional<CellPosition> start;
    // Row and column matter only for the first bytes of a series; later calls ignore them and go
    // on from the stored position. A column of 81 on 80 columns starts at 80.
    if (!series) {
        // Within what the device shows of the cells: a full line's bytes start on its last cell.
        start = CellPosition{std::clamp(row, 1, std::min(grid.rows(), device.rows)),
                             std::clamp(column, 1, std::min(grid.columns(), device.columns))};
        series = CellGrid::Through{start->row, start->column, false};
        cursor_.row = start->row;
        cursor_.column = start->column;
        cursor_.placed = true;
    }
    const std::optional<CellPosition> reported = sendThrough(bytes, start);
    grid.writeThrough(*series, bytes, throughAttribute(), device.columns, device.rows);
    // A position reported by sendThrough overrides the one the grid worked out; without a report
    // the grid's stands.
    if (reported) series = CellGrid::Through{reported->row, reported->column, false};
    cursor_.row = series->row;
    cursor_.column = series->column;
    cursor_.placed = true;
    changes.cursor = true;
}

std::optional<CellPosition> CellDisplay::sendThrough(std::string_view,
                                                     std::optional<CellPosition>) {
    return std::nullopt;
}

std::optional<CellPosition> CellDisplay::cursorAfterThrough() const {
    if (!series) return std::nullopt;
    return CellPosition{series->row, series->column};
}

// Opens a series if none is under way, so the next writeThrough continues from here whatever
// position it is given.
void CellDisplay::throughPlacedAt(CellPosition at) {
    series = CellGrid::Through{at.row, at.column, false};
    cursor_.row = at.row;
    cursor_.column = at.column;
    cursor_.placed = true;
}

void CellDisplay::flush() {
    show(changes);
    // Cleared only after show has used them, so the next flush starts from nothing changed.
    changes = Changes{};
}

}  // namespace platform
