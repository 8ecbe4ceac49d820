// The display on a character terminal: what the console asks of it, kept in the cell display's
// copy of the cells, and the bytes written through. How the drawing goes out is in
// ansi_drawing.cpp, the sequences and their writer in sequences.h, the questions at start and the
// restore in terminal_modes.h.
//
// Every sequence the display sends (CSI = ESC [); those marked * are the terminal's own strings
// from its capabilities, shown here in their usual form:
//   CSI r ; c H        place the cursor (CUP); CSI r H at column 1, CSI H at the top left
//   CSI t ; b r        scroll region over rows t..b (DECSTBM); homes the cursor
//   CSI r              whole-screen scroll region again, before bytes written through and
//                      at the end
//   ESC 7, ESC 8       save and restore the cursor around that CSI r when the end position is not
//                      known (DECSC, DECRC)
//   LF                 at the region's bottom row: scrolls the region up by one
//   CSI J, CSI 2K      erase to the end of the screen, erase a row: only where the terminal erases
//                      in the current background; elsewhere blanks are written as spaces
//   CSI K, CSI J       erase right of and below the model's cells on a larger terminal
//   CSI ... m          colours: 0 reset, 30-37 and 90-97 foreground, 40-47 background, 5 / 25
//                      blink on / off, 38;2;r;g;b and 48;2;r;g;b where the terminal has 24-bit
//                      colour
//   CSI ? 25 l / h  *  hide / show the cursor (civis / cnorm)
//   CSI Ps SP q        cursor shape (DECSCUSR): 3 underline, 1 block, and at the end the style
//                      found, or * the terminal's reset (Se)
//   CSI ? Ps c         the Linux console's shapes: 2 underline, 4 lower half, 0 default
//   CSI ? 7 l / h   *  autowrap off for the run / on for the bytes written through (rmam, smam)
//   CSI ? 1 h ESC = *  keypad transmit on for the run (smkx); at the end the modes found
//                      (CSI ? 1 h / l, ESC = / >), or * rmkx where the terminal did not say
//   CSI ? Pm $ p       the modes found at start (DECRQM): 7, 1, 66, 25, and
//   DCS $ q SP q ST    the cursor style found at start (DECRQSS), where DECSCUSR is used or
//                      the terminal is asked whether it has it
//   CSI 6 n, CSI c     cursor position and device attributes queries, once at start
//   BEL                the bell
// and the glyphs: code page 437 as UTF-8, or ASCII stand-ins; never a control byte.
// Left out where the terminal shows the same without them: the hide and show of a cursor that
// the drawing does not move about (a typed key's echo is its glyph alone), and leading blanks
// over blanks of the same background (a move instead). The last drawing of a run goes out with
// the end's bytes in one write.

#include "platform/vt/ansi_display.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace platform {
namespace {

// Whether the cell shown looks like a blank in attribute: a blank on the same background,
// blinking alike.
bool looksAlikeBlank(const CellGrid::Cell& shown, std::uint8_t attribute) {
    return shown.code == ' ' && pc::backgroundOf(shown.attribute) == pc::backgroundOf(attribute) &&
           pc::blinks(shown.attribute) == pc::blinks(attribute);
}

}  // namespace

AnsiDisplay::AnsiDisplay(TerminalLink& link, TerminalTraits traits, CursorReporter* reporter)
    : CellDisplay(80, 25), link(link), traits(std::move(traits)), reporter(reporter) {}

std::optional<DisplayState> AnsiDisplay::query() {
    if (readRealSize()) {
        start(pc::fitColumns(real.columns), pc::fitRows(real.rows));
    } else {
        real = {80, 25};
        start(80, 25);
    }

    DisplayState state;
    state.columns = columns();
    state.rows = rows();
    state.cursorShape = startCursorShape;
    const std::optional<KnownTerminal> known = link.known();
    if (known) {
        if (known->cursor) {
            state.cursorRow = std::clamp(known->cursor->row, 1, rows());
            state.cursorColumn = std::clamp(known->cursor->column, 1, columns());
            out.cursor = known->cursor;
        }
        found = vt::validModes(known->modes);
    } else if (reporter && !gone) {
        reporter->prepareForReport();
        // The modes and the cursor style as found, asked before the run changes them, so that
        // the end puts back these rather than defaults.
        if (vt::asksModes(traits.capabilities)) out.append(vt::modeQuestions);
        sendModes();
        out.append(vt::positionQuestions);
        flush();
        if (const auto at = reporter->awaitCursorReport(reportTimeout)) {
            state.cursorRow = std::clamp(at->row, 1, rows());
            state.cursorColumn = std::clamp(at->column, 1, columns());
            out.cursor = at;
        }
        found = vt::validModes(reporter->modesFound());
    }
    vt::settleShapes(traits.capabilities, found);
    restore.clear();
    if ((reporter || known) && !gone) keepRestore();
    return state;
}

void AnsiDisplay::putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) {
    assert(row >= 1 && row <= rows() && column >= 1);
    assert(column - 1 + static_cast<int>(bytes.size()) <= columns());
    // Leading blanks where the terminal shows blanks of the same background need not be written:
    // a blank's foreground shows nowhere.
    std::size_t blanks = 0;
    if (cellsShown) {
        while (blanks < bytes.size() && bytes[blanks] == ' ' &&
               looksAlikeBlank(cells().at(row, column + static_cast<int>(blanks)), attribute)) {
            ++blanks;
        }
    }
    CellDisplay::putRun(row, column, bytes, attribute);
    beginDrawing();
    if (row > visibleRows() || column > visibleColumns()) return;
    const auto shown =
        std::min(static_cast<std::size_t>(visibleColumns() - column + 1), bytes.size());
    blanks = std::min(blanks, shown);
    // Only where the cursor must be placed all the same: a run from the terminal cursor (a typed
    // key's echo) writes its blanks, so that a cursor later on them shows over the colour the
    // model gave them. And only where the move past them costs less than writing them.
    const int moveToRun = out.moveCost(row, column);
    if (moveToRun == 0) {
        blanks = 0;
    } else if (blanks == shown) {
        return;
    } else if (out.moveCost(row, column + static_cast<int>(blanks)) >=
               moveToRun + static_cast<int>(blanks)) {
        blanks = 0;
    }
    out.moveTo(row, column + static_cast<int>(blanks));
    out.useAttribute(attribute, traits.trueColour);
    appendGlyphs(row, column + static_cast<int>(blanks), bytes.substr(blanks, shown - blanks));
}

void AnsiDisplay::scrollUp(int top, int bottom, std::uint8_t fillAttribute) {
    CellDisplay::scrollUp(top, bottom, fillAttribute);
    beginDrawing();
    const int shownBottom = std::min(bottom, visibleRows());
    if (top > shownBottom) return;
    if (top == shownBottom || !traits.capabilities.scrollRegion) {
        for (int row = top; row <= shownBottom; ++row) drawRowFromCells(row);
        return;
    }
    if (regionLost || region != Region{top, bottom}) setRegion(top, bottom);
    out.moveTo(shownBottom, 1);
    out.useAttribute(fillAttribute, traits.trueColour);
    out.draw("\n");  // at the region's bottom row: the region moves up, the cursor stays
    // The row that came in shows the erase colour only where the terminal erases in the current
    // background, and it holds a row the terminal never had where the region was cut short.
    if (!traits.capabilities.backgroundColourErase || shownBottom < bottom) {
        drawRowFromCells(shownBottom);
    }
}

void AnsiDisplay::blank(int top, int bottom, std::uint8_t fillAttribute) {
    CellDisplay::blank(top, bottom, fillAttribute);
    beginDrawing();
    blankRows(top, std::min(bottom, visibleRows()), fillAttribute);
}

void AnsiDisplay::showCursor(int row, int column, CursorShape shape) {
    if (cursorHidden(shape)) return hideCursor();
    // The cursor shown where the bytes written through stand: more of them can follow there,
    // from the cell it is placed on, with no wrap held back.
    const bool afterThrough = cursorAfterThrough() == CellPosition{row, column};
    beginDrawing();
    CellDisplay::showCursor(row, column, shape);
    cursorReturns = true;
    // Past the last column (a full line) the cursor is shown on the last column.
    const CellPosition at = clipped(CellPosition{row, column});
    showAt(at);
    if (afterThrough) throughPlacedAt(at);
}

void AnsiDisplay::showAt(CellPosition at) {
    if (out.showAt(at, traits.capabilities.cursorNormal)) {
        // Some terminals' show sequence also resets the shape or its blink (the Linux console,
        // xterm): the shape is sent again after it.
        if (traits.capabilities.cursorNormal != vt::cursorNormal) shape = Shape::unknown;
    }
    const CursorShape wanted = cursor().shape;
    if (wanted == startCursorShape) {
        setShape(Shape::terminalDefault);
    } else {
        setShape(looksLikeUnderline(wanted) ? Shape::underline : Shape::block);
    }
}

void AnsiDisplay::hideCursor() {
    CellDisplay::hideCursor();
    cursorReturns = false;
    out.hide(traits.capabilities.cursorInvisible);
}

void AnsiDisplay::bell() {
    out.append("\a");
}

// The colours are set by their standard values in every SGR where the terminal has 24-bit
// colour, and by their numbers elsewhere; the user's palette is never reprogrammed.
void AnsiDisplay::loadPalette() {}

void AnsiDisplay::writeThrough(int row, int column, std::string_view bytes) {
    // A screen drawn again for a new size comes before the bytes, which start from its cells.
    drawAgainIfResized();
    CellDisplay::writeThrough(row, column, bytes);
    // The end of the run, even one by a signal, finds the cursor behind them.
    if (!gone) keepRestore();
}

CellSize AnsiDisplay::deviceSize() const {
    // The scroll region is off while bytes go through: at the last row a line feed moves the
    // whole terminal up.
    return {real.columns, visibleRows()};
}

pc::Attribute AnsiDisplay::throughAttribute() const {
    return out.attribute.value_or(pc::standardAttribute);
}

std::optional<CellPosition> AnsiDisplay::sendThrough(std::string_view bytes,
                                                     std::optional<CellPosition> start) {
    if (start) {
        startThrough(*start);
    } else {
        // A series goes on where the last bytes left the cursor, wrapping as they did.
        wrapThrough();
    }
    if (!gone) prepareSending();
    // The bytes move the terminal cursor where the drawing does not follow it.
    cursorReturns = false;
    out.unfollowed(bytes);
    sendPending();
    // In colours the display does not know the copy of the cells cannot show them.
    if (!out.attribute) cellsShown = false;
    return std::nullopt;
}

void AnsiDisplay::startThrough(CellPosition at) {
    if (region) {
        // Bytes written through scroll the whole terminal at its last row, as on a terminal left
        // alone; the scroll region comes back with the next scroll.
        out.wholeScreen();
        region.reset();
        regionLost = false;
    }
    out.moveTo(at.row, at.column);
    wrapThrough();
}

void AnsiDisplay::wrapThrough() {
    if (modes == Modes::run) {
        // They wrap at the right edge as on a terminal left alone: none of their text is lost.
        out.append(traits.capabilities.autowrapOn);
        modes = Modes::wrapping;
    }
}

void AnsiDisplay::flush() {
    if (!gone) prepareSending();
    sendPending();
}

void AnsiDisplay::sendPending() {
    if (gone) {
        out.clear();
        return;
    }
    const std::string bytes = out.take();
    if (!bytes.empty() && !link.send(bytes)) gone = true;
    if (!gone) keepRestore();
}

void AnsiDisplay::flushAtEnd() {
    if (gone) return flush();
    prepareSending();
    const std::string kept = out.gathered() + restoreBytes();
    // Where the link could not keep it all, it goes now.
    if (kept.size() > TerminalLink::restoreRoom) return flush();
    link.keepRestoreBytes(kept);
}

void AnsiDisplay::finish() {
    if (gone) return flush();
    prepareSending();
    const std::string kept = out.gathered() + restoreBytes(true);
    if (kept.size() > TerminalLink::restoreRoom) return flush();
    out.take();
    link.keepRestoreBytes(kept);
}

void AnsiDisplay::prepareSending() {
    drawAgainIfResized();
    if (region && regionLost) setRegion(region->top, region->bottom);
    // Drawing moved the terminal cursor; a visible one goes back where it belongs.
    if (!out.hidden && cursorReturns) {
        const CellPosition at = clipped(CellPosition{cursor().row, cursor().column});
        out.moveTo(at.row, at.column);
    }
    out.release();  // the cursor stays hidden
}

void AnsiDisplay::redraw() {
    out.release();
    if (!drawn) {
        // Nothing of the screen is on the terminal yet: drawing the blank cells would wipe what
        // the terminal shows.
        if (modes != Modes::terminals) {
            forgetSent();
            sendModes();
        }
        flush();
        return;
    }
    // The terminal was put back as it was found: nothing of the run's modes is in force, and the
    // cursor shows.
    const bool hidden = out.hidden;
    forgetSent();
    link.takeResize();
    readRealSize();
    resized = false;
    if (hidden) hideCursor();
    drawAll();
    flush();
}

std::string AnsiDisplay::restoreBytes() const {
    return restoreBytes(false);
}

// Where the cursor goes when the run ends: where it was shown last, or where the bytes written
// through left it; empty before either.
std::optional<CellPosition> AnsiDisplay::endPlace() const {
    if (!cursor().placed) return std::nullopt;
    return clipped(CellPosition{cursor().row, cursor().column});
}

// cursorPlaced: the terminal has been sent all that is gathered, which leaves its cursor where
// the writer says.
std::string AnsiDisplay::restoreBytes(bool cursorPlaced) const {
    vt::RunChanges changes;
    changes.colours = out.coloursSet;
    changes.region = region.has_value();
    changes.modes = modes != Modes::terminals;
    changes.cursorHidden = out.everHidden;
    changes.shape = shape != Shape::terminalDefault;
    const std::optional<CellPosition> end = endPlace();
    return vt::restoreBytes(restore.parts(changes, traits.capabilities, found), end,
                            cursorPlaced && end && out.cursor == end);
}

void AnsiDisplay::keepRestore() {
    link.keepRestoreBytes(restoreBytes());
}

}  // namespace platform
