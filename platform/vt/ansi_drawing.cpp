// How the ANSI display's drawing goes out: the modes of the run, the scroll region, the moves of
// the terminal cursor, the colours, the glyphs, whole rows from the copy of the cells, the cursor
// shapes. Every byte is gathered in the writer; flush sends it.

#include <algorithm>
#include <string>

#include "platform/vt/ansi_display.h"
#include "platform/vt/sequences.h"
#include "platform/vt/terminal_modes.h"

namespace platform {

void AnsiDisplay::drawAll() {
    // A visible cursor is hidden while the rows are drawn, and shown again after them.
    const bool showAgain = !out.hidden && cursorReturns;
    const Cursor again = cursor();
    if (showAgain) hideCursor();
    beginDrawing();
    for (int row = 1; row <= visibleRows(); ++row) {
        drawRowFromCells(row);
        // Whatever the terminal kept or brought back beside and below the cells goes.
        if (real.columns > columns()) out.draw(vt::eraseRight);
    }
    if (real.rows > rows()) {
        out.moveTo(rows() + 1, 1);
        out.draw(vt::eraseBelow);
    }
    cellsShown = true;
    if (showAgain) {
        showCursor(again.row, again.column, again.shape);
    } else if (const std::optional<CellPosition> at = cursorAfterThrough()) {
        // More bytes written through may follow (after the end prompt): they go on where the
        // last ones ended, as they would have without the drawing.
        startThrough(clipped(*at));
        throughPlacedAt(clipped(*at));
    }
}

void AnsiDisplay::beginDrawing() {
    drawn = true;
    checkResize();
    if (modes == Modes::terminals) {
        sendModes();
    } else if (modes == Modes::wrapping) {
        out.append(traits.capabilities.autowrapOff);
        modes = Modes::run;
    }
    if (region && regionLost) setRegion(region->top, region->bottom);
}

void AnsiDisplay::sendModes() {
    // Autowrap off: the model keeps the line-full state itself and places every run.
    out.append(traits.capabilities.autowrapOff);
    out.append(traits.capabilities.keypadOn);
    modes = Modes::run;
}

void AnsiDisplay::forgetSent() {
    out.forgetSent();
    modes = Modes::terminals;
    region.reset();
    regionLost = false;
    shape = Shape::terminalDefault;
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
    if (region) regionLost = true;
    out.cursor.reset();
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
    out.cursorMoves();  // either sequence homes the cursor
    if (shownBottom <= top) {
        // No room for a region: scrolling draws the rows instead.
        if (region && !regionLost) out.wholeScreen();
        region.reset();
        regionLost = false;
        return;
    }
    out.setScrollRegion(top, shownBottom);
    region = Region{top, bottom};
    regionLost = false;
}

void AnsiDisplay::appendGlyphs(int row, int column, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out.glyph(row, column + static_cast<int>(i), static_cast<std::uint8_t>(bytes[i]),
                  traits.utf8, real.columns);
    }
}

void AnsiDisplay::blankRows(int top, int bottom, std::uint8_t attribute) {
    if (top > bottom) return;
    if (top == 1 && bottom == visibleRows()) cellsShown = true;
    if (traits.capabilities.backgroundColourErase) {
        out.useAttribute(attribute, traits.trueColour);
        if (bottom == visibleRows()) {
            out.moveTo(top, 1);
            out.draw(vt::eraseBelow);
        } else {
            for (int row = top; row <= bottom; ++row) {
                out.moveTo(row, 1);
                out.draw(vt::eraseRow);
            }
        }
        return;
    }
    for (int row = top; row <= bottom; ++row) {
        drawRowFromCells(row);
        // Columns right of the model's are not part of the screen; they are cleared all the same
        // so that nothing old stays beside it.
        if (visibleColumns() < real.columns) out.draw(vt::eraseRight);
    }
}

void AnsiDisplay::drawRowFromCells(int row) {
    const int shown = visibleColumns();
    int start = 1;
    while (start <= shown) {
        const std::uint8_t attribute = cells().at(row, start).attribute;
        int end = start;
        std::string codes;
        while (end <= shown && cells().at(row, end).attribute == attribute) {
            codes.push_back(static_cast<char>(cells().at(row, end).code));
            ++end;
        }
        out.moveTo(row, start);
        out.useAttribute(attribute, traits.trueColour);
        appendGlyphs(row, start, codes);
        start = end;
    }
}

void AnsiDisplay::setShape(Shape wanted) {
    const CursorShapeControl control = traits.capabilities.shapes;
    if (control == CursorShapeControl::none || control == CursorShapeControl::askTerminal ||
        wanted == shape) {
        return;
    }
    if (wanted == Shape::terminalDefault) {
        out.append(vt::defaultShapeBytes(traits.capabilities, found));
    } else if (control == CursorShapeControl::linuxVt) {
        out.append(wanted == Shape::underline ? vt::linuxUnderline : vt::linuxLowerHalf);
    } else {
        out.append(
            vt::cursorStyle(wanted == Shape::underline ? vt::underlineStyle : vt::blockStyle));
    }
    shape = wanted;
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
