// How the ANSI display's drawing goes out: the modes of the run, the scroll region, the moves of
// the terminal cursor, the colours, the glyphs, whole rows from the copy of the cells, the cursor
// shapes. Every byte is gathered in pending; flush sends it.

#include <algorithm>
#include <string>

#include "platform/vt/ansi_display.h"
#include "platform/vt/sequences.h"
#include "platform/vt/terminal_modes.h"

namespace platform {

void AnsiDisplay::drawAll() {
    // A visible cursor is hidden while the rows are drawn, and shown again after them.
    const std::optional<CellPosition> showAgain = sent.cursorHidden ? std::nullopt : shownAt;
    if (showAgain) hideCursor();
    beginDrawing();
    for (int row = 1; row <= visibleRows(); ++row) {
        drawRowFromCells(row);
        // Whatever the terminal kept or brought back beside and below the cells goes.
        if (real.columns > columns()) {
            drawing();
            pending += "\x1b[K";
        }
    }
    if (real.rows > rows()) {
        moveTo(rows() + 1, 1);
        drawing();
        pending += "\x1b[J";
    }
    cellsShown = true;
    if (showAgain) {
        showCursor(showAgain->row, showAgain->column, shownShape);
    } else if (throughEnd) {
        // More bytes written through may follow (after the end prompt): they go on where the
        // last ones ended, as they would have without the drawing.
        startThrough(clipped(*throughEnd));
    }
}

void AnsiDisplay::beginDrawing() {
    through.reset();
    drawn = true;
    checkResize();
    if (!sent.modes) sendModes();
    if (sent.wrapsThrough) {
        pending += traits.capabilities.autowrapOff;
        sent.wrapsThrough = false;
    }
    if (sent.region && !sent.regionValid) setRegion(sent.regionTop, sent.regionBottom);
}

void AnsiDisplay::sendModes() {
    // Autowrap off: the model keeps the line-full state itself and places every run.
    pending += traits.capabilities.autowrapOff;
    pending += traits.capabilities.keypadOn;
    sent.modes = true;
    sent.wrapsThrough = false;
}

// The terminal's size, where it tells one; false where it does not (real stays as it was).
bool AnsiDisplay::readRealSize() {
    const auto size = link.size();
    if (!size || size->columns <= 0 || size->rows <= 0) return false;
    real = *size;
    return true;
}

void AnsiDisplay::checkResize() {
    if (!link.takeResize()) return;
    readRealSize();
    // A resize resets the scroll region and may have moved the cursor; the whole screen is drawn
    // again at the next flush, so that what the terminal cut off or moved comes back.
    sent.regionValid = false;
    sent.cursor.reset();
    resized = true;
}

// After a resize the whole screen is drawn again, where something of it was drawn.
void AnsiDisplay::drawAgainIfResized() {
    checkResize();
    if (!resized) return;
    resized = false;
    if (drawn) drawAll();
}

void AnsiDisplay::setRegion(int top, int bottom) {
    const int shownBottom = std::min(bottom, visibleRows());
    sent.regionTop = top;
    sent.regionBottom = bottom;
    cursorMoves();  // either sequence homes the cursor
    if (shownBottom <= top) {
        // No room for a region: scrolling draws the rows instead.
        if (sent.region && sent.regionValid) {
            pending += vt::wholeScreenRegion;
            sent.cursor = CellPosition{1, 1};
        }
        sent.region = false;
        sent.regionValid = false;
        return;
    }
    vt::appendScrollRegion(pending, top, shownBottom);
    sent.region = true;
    sent.regionValid = true;
    sent.cursor = CellPosition{1, 1};
}

void AnsiDisplay::moveTo(int row, int column) {
    if (sent.cursor && sent.cursor->row == row && sent.cursor->column == column) return;
    cursorMoves();
    vt::appendCursorPosition(pending, row, column);
    sent.cursor = CellPosition{row, column};
}

void AnsiDisplay::useAttribute(std::uint8_t attribute) {
    if (sent.attribute == attribute) return;
    pending += vt::sgrChange(sent.attribute, attribute, traits.trueColour);
    sent.attribute = attribute;
    sgrSent = true;
}

void AnsiDisplay::appendGlyphs(int row, int column, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto code = static_cast<std::uint8_t>(bytes[i]);
        const int at = column + static_cast<int>(i);
        // After a glyph of unknown width the next one is placed explicitly.
        moveTo(row, at);
        drawing();
        vt::appendGlyph(pending, code, traits.utf8);
        if (traits.utf8 && !vt::isPlainAscii(code) && code != 0) {
            sent.cursor.reset();
        } else if (at < real.columns) {
            sent.cursor = CellPosition{row, at + 1};
        } else {
            sent.cursor.reset();  // autowrap off: where it rests on the last column varies
        }
    }
}

void AnsiDisplay::blankRows(int top, int bottom, std::uint8_t attribute) {
    if (top > bottom) return;
    if (top == 1 && bottom == visibleRows()) cellsShown = true;
    if (traits.capabilities.backgroundColourErase) {
        useAttribute(attribute);
        if (bottom == visibleRows()) {
            moveTo(top, 1);
            drawing();
            pending += "\x1b[J";
        } else {
            for (int row = top; row <= bottom; ++row) {
                moveTo(row, 1);
                drawing();
                pending += "\x1b[2K";
            }
        }
        return;
    }
    for (int row = top; row <= bottom; ++row) {
        drawRowFromCells(row);
        // Columns right of the model's are not part of the screen; they are cleared all the same
        // so that nothing old stays beside it.
        if (visibleColumns() < real.columns) {
            drawing();
            pending += "\x1b[K";
        }
    }
}

void AnsiDisplay::drawRowFromCells(int row) {
    const int shown = visibleColumns();
    int start = 1;
    while (start <= shown) {
        const std::uint8_t attribute = cells.at(row, start).attribute;
        int end = start;
        std::string codes;
        while (end <= shown && cells.at(row, end).attribute == attribute) {
            codes.push_back(static_cast<char>(cells.at(row, end).code));
            ++end;
        }
        moveTo(row, start);
        useAttribute(attribute);
        appendGlyphs(row, start, codes);
        start = end;
    }
}

void AnsiDisplay::setShape(Shape shape) {
    const CursorShapeControl control = traits.capabilities.shapes;
    if (control == CursorShapeControl::none || control == CursorShapeControl::askTerminal ||
        shape == sent.shape) {
        return;
    }
    if (shape == Shape::terminalDefault) {
        pending += vt::defaultShapeBytes(traits.capabilities, found);
    } else if (control == CursorShapeControl::linuxVt) {
        pending += shape == Shape::underline ? vt::linuxUnderline : vt::linuxLowerHalf;
    } else {
        pending += vt::cursorStyle(shape == Shape::underline ? vt::underlineStyle : vt::blockStyle);
    }
    sent.shape = shape;
}

// The bytes of a move to row, column: none where the terminal cursor already stands there.
int AnsiDisplay::moveCost(int row, int column) const {
    return sent.cursor == CellPosition{row, column} ? 0 : vt::cursorPositionLength(row, column);
}

CellPosition AnsiDisplay::clipped(CellPosition at) const {
    return {std::clamp(at.row, 1, visibleRows()), std::clamp(at.column, 1, visibleColumns())};
}

int AnsiDisplay::visibleColumns() const {
    return std::min(columns(), real.columns);
}
int AnsiDisplay::visibleRows() const {
    return std::min(rows(), real.rows);
}

}  // namespace platform
