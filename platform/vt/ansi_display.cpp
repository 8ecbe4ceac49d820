// The display on a character terminal: what the console asks of it, kept in a copy of the cells,
// and the bytes written through. How the drawing goes out is in ansi_drawing.cpp, the sequences
// in sequences.h, the questions at start and the restore in terminal_modes.h.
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

#include "platform/vt/sequences.h"
#include "platform/vt/terminal_modes.h"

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
    : link(link), traits(std::move(traits)), reporter(reporter) {}

std::optional<DisplayState> AnsiDisplay::query() {
    if (readRealSize()) {
        cells.resize(pc::fitColumns(real.columns), pc::fitRows(real.rows));
    } else {
        real = {80, 25};
        cells.resize(80, 25);
    }

    DisplayState state;
    state.columns = columns();
    state.rows = rows();
    state.cursorShape = startCursorShape;
    if (reporter && !gone) {
        reporter->prepareForReport();
        // The modes and the cursor style as found, asked before the run changes them, so that
        // the end puts back these rather than defaults.
        if (vt::asksModes(traits.capabilities)) pending += vt::modeQuestions;
        sendModes();
        pending += vt::positionQuestions;
        flush();
        if (const auto at = reporter->awaitCursorReport(reportTimeout)) {
            state.cursorRow = std::clamp(at->row, 1, rows());
            state.cursorColumn = std::clamp(at->column, 1, columns());
            sent.cursor = at;
        }
        found = vt::validModes(reporter->modesFound());
    }
    vt::settleShapes(traits.capabilities, found);
    if (reporter && !gone) link.keepRestoreBytes(restoreBytes());
    return state;
}

void AnsiDisplay::putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) {
    assert(row >= 1 && row <= rows() && column >= 1);
    assert(column - 1 + static_cast<int>(bytes.size()) <= columns());
    throughEnd.reset();
    // Leading blanks where the terminal shows blanks of the same background need not be written:
    // a blank's foreground shows nowhere.
    std::size_t blanks = 0;
    if (cellsShown) {
        while (blanks < bytes.size() && bytes[blanks] == ' ' &&
               looksAlikeBlank(cells.at(row, column + static_cast<int>(blanks)), attribute)) {
            ++blanks;
        }
    }
    cells.put(row, column, bytes, attribute);
    beginDrawing();
    if (row > visibleRows() || column > visibleColumns()) return;
    const auto shown =
        std::min(static_cast<std::size_t>(visibleColumns() - column + 1), bytes.size());
    blanks = std::min(blanks, shown);
    // Only where the cursor must be placed all the same: a run from the terminal cursor (a typed
    // key's echo) writes its blanks, so that a cursor later on them shows over the colour the
    // model gave them. And only where the move past them costs less than writing them.
    const int moveToRun = moveCost(row, column);
    if (moveToRun == 0) {
        blanks = 0;
    } else if (blanks == shown) {
        return;
    } else if (moveCost(row, column + static_cast<int>(blanks)) >=
               moveToRun + static_cast<int>(blanks)) {
        blanks = 0;
    }
    moveTo(row, column + static_cast<int>(blanks));
    useAttribute(attribute);
    appendGlyphs(row, column + static_cast<int>(blanks), bytes.substr(blanks, shown - blanks));
}

void AnsiDisplay::scrollUp(int top, int bottom, std::uint8_t fillAttribute) {
    throughEnd.reset();
    cells.scrollUp(top, bottom, fillAttribute);
    beginDrawing();
    const int shownBottom = std::min(bottom, visibleRows());
    if (top > shownBottom) return;
    if (top == shownBottom || !traits.capabilities.scrollRegion) {
        for (int row = top; row <= shownBottom; ++row) drawRowFromCells(row);
        return;
    }
    if (!sent.region || !sent.regionValid || sent.regionTop != top || sent.regionBottom != bottom) {
        setRegion(top, bottom);
    }
    moveTo(shownBottom, 1);
    useAttribute(fillAttribute);
    drawing();
    pending += '\n';  // at the region's bottom row: the region moves up, the cursor stays
    // The row that came in shows the erase colour only where the terminal erases in the current
    // background, and it holds a row the terminal never had where the region was cut short.
    if (!traits.capabilities.backgroundColourErase || shownBottom < bottom) {
        drawRowFromCells(shownBottom);
    }
}

void AnsiDisplay::blank(int top, int bottom, std::uint8_t fillAttribute) {
    cells.blank(top, bottom, fillAttribute);
    beginDrawing();
    blankRows(top, std::min(bottom, visibleRows()), fillAttribute);
}

void AnsiDisplay::showCursor(int row, int column, CursorShape shape) {
    if (cursorHidden(shape)) return hideCursor();
    const std::optional<CellPosition> throughAt = throughEnd;
    // Past the last column (a full line) the cursor is shown on the last column.
    CellPosition want{row, std::min(column, columns())};
    if (throughAt) want = *throughAt;
    beginDrawing();
    finalCursor = want;
    shownAt = want;
    shownShape = shape;
    showAt(clipped(want));
    // The cursor stands where the bytes written through ended: more of them can follow there,
    // with no wrap held back after the cursor was placed.
    if (throughAt) through = CellGrid::Through{clipped(want).row, clipped(want).column, false};
}

void AnsiDisplay::showAt(CellPosition at) {
    if (hideAt) {
        // The hide held back is needed only where the cursor moves after something was drawn.
        if (drawnSinceHide && sent.cursor != at) {
            sendHide();
        } else {
            hideAt.reset();
        }
    }
    moveTo(at.row, at.column);
    if (sent.cursorHidden) {
        pending += traits.capabilities.cursorNormal;
        sent.cursorHidden = false;
        // Some terminals' show sequence also resets the shape or its blink (the Linux console,
        // xterm): the shape is sent again after it.
        if (traits.capabilities.cursorNormal != "\x1b[?25h") sent.shape = Shape::unknown;
    }
    if (shownShape == startCursorShape) {
        setShape(Shape::terminalDefault);
    } else {
        setShape(looksLikeUnderline(shownShape) ? Shape::underline : Shape::block);
    }
}

void AnsiDisplay::hideCursor() {
    shownAt.reset();
    if (sent.cursorHidden || hideAt) return;
    hideAt = pending.size();
    drawnSinceHide = false;
}

void AnsiDisplay::sendHide() {
    if (!hideAt) return;
    pending.insert(*hideAt, traits.capabilities.cursorInvisible);
    hideAt.reset();
    sent.cursorHidden = true;
    cursorHiddenSent = true;
}

void AnsiDisplay::cursorMoves() {
    if (hideAt && drawnSinceHide) sendHide();
}

void AnsiDisplay::drawing() {
    drawnSinceHide = true;
}

void AnsiDisplay::bell() {
    pending += '\a';
}

// The colours are set by their standard values in every SGR where the terminal has 24-bit
// colour, and by their numbers elsewhere; the user's palette is never reprogrammed.
void AnsiDisplay::loadPalette() {}

void AnsiDisplay::writeThrough(int row, int column, std::string_view bytes) {
    // A screen drawn again for a new size comes before the bytes, which start from its cells.
    drawAgainIfResized();
    if (through) {
        // A series goes on where the last bytes left the cursor, wrapping as they did.
        wrapThrough();
    } else {
        startThrough(clipped(CellPosition{row, column}));
    }
    if (!gone) prepareSending();
    // The bytes move the terminal cursor where the drawing does not follow it.
    sent.cursor.reset();
    shownAt.reset();
    pending += bytes;
    sendPending();
    followThrough(bytes);
}

void AnsiDisplay::startThrough(CellPosition at) {
    if (sent.region) {
        // Bytes written through scroll the whole terminal at its last row, as on a terminal left
        // alone; the scroll region comes back with the next scroll.
        cursorMoves();
        pending += vt::wholeScreenRegion;
        sent.region = false;
        sent.regionValid = false;
        sent.cursor = CellPosition{1, 1};
    }
    moveTo(at.row, at.column);
    finalCursor = at;
    wrapThrough();
    through = CellGrid::Through{at.row, at.column, false};
    throughEnd = at;
}

void AnsiDisplay::wrapThrough() {
    if (sent.modes && !sent.wrapsThrough) {
        // They wrap at the right edge as on a terminal left alone: none of their text is lost.
        pending += traits.capabilities.autowrapOn;
        sent.wrapsThrough = true;
    }
}

void AnsiDisplay::followThrough(std::string_view bytes) {
    // In colours the display does not know the copy of the cells cannot show them.
    if (!sent.attribute) cellsShown = false;
    // The scroll region is off while bytes go through: at the last row a line feed moves the
    // whole terminal up.
    cells.writeThrough(*through, bytes, sent.attribute.value_or(pc::standardAttribute),
                       real.columns, visibleRows());
    throughEnd = CellPosition{through->row, through->column};
    // The end of the run, even one by a signal, finds the cursor behind them.
    finalCursor = CellPosition{through->row, std::min(through->column, columns())};
    if (!gone) link.keepRestoreBytes(restoreBytes());
}

void AnsiDisplay::flush() {
    if (!gone) prepareSending();
    sendPending();
}

void AnsiDisplay::sendPending() {
    if (gone) {
        pending.clear();
        hideAt.reset();
        return;
    }
    if (!pending.empty() && !link.send(pending)) gone = true;
    pending.clear();
    if (!gone) link.keepRestoreBytes(restoreBytes());
}

void AnsiDisplay::flushAtEnd() {
    if (gone) return flush();
    prepareSending();
    const std::string kept = pending + restoreBytes();
    // Where the link could not keep it all, it goes now.
    if (kept.size() > TerminalLink::restoreRoom) return flush();
    link.keepRestoreBytes(kept);
}

void AnsiDisplay::finish() {
    if (gone) return flush();
    prepareSending();
    const std::string kept = pending + restoreBytes(true);
    if (kept.size() > TerminalLink::restoreRoom) return flush();
    pending.clear();
    link.keepRestoreBytes(kept);
}

void AnsiDisplay::prepareSending() {
    drawAgainIfResized();
    if (sent.region && !sent.regionValid) setRegion(sent.regionTop, sent.regionBottom);
    // Drawing moved the terminal cursor; a visible one goes back where it belongs.
    if (!sent.cursorHidden && shownAt) {
        const CellPosition at = clipped(*shownAt);
        moveTo(at.row, at.column);
    }
    sendHide();  // the cursor stays hidden
}

void AnsiDisplay::redraw() {
    sendHide();
    if (!drawn) {
        // Nothing of the screen is on the terminal yet: drawing the blank cells would wipe what
        // the terminal shows.
        if (sent.modes) {
            sent = Sent{};
            sendModes();
        }
        flush();
        return;
    }
    // The terminal was put back as it was found: nothing of the run's modes is in force, and the
    // cursor shows.
    const bool hidden = sent.cursorHidden;
    sent = Sent{};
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

// cursorPlaced: the terminal has been sent all that is gathered, which leaves its cursor where
// sent.cursor says.
std::string AnsiDisplay::restoreBytes(bool cursorPlaced) const {
    vt::RunChanges changes;
    changes.colours = sgrSent;
    changes.region = sent.region;
    changes.modes = sent.modes;
    changes.cursorHidden = cursorHiddenSent;
    changes.shape = sent.shape != Shape::terminalDefault;
    if (finalCursor) changes.end = clipped(*finalCursor);
    changes.atEnd = cursorPlaced && changes.end && sent.cursor == changes.end;
    return vt::restoreBytes(changes, traits.capabilities, found);
}

}  // namespace platform
