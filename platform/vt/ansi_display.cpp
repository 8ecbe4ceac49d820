// The display on a character terminal.
//
// Every sequence this file sends (CSI = ESC [); those marked * are the terminal's own strings
// from its capabilities, shown here in their usual form:
//   CSI r ; c H        place the cursor (CUP); CSI r H at column 1, CSI H at the top left
//   CSI t ; b r        scroll region over rows t..b (DECSTBM); homes the cursor
//   CSI r              whole-screen scroll region again, before bytes written straight and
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
//   CSI ? 7 l / h   *  autowrap off for the run / on for the bytes written straight (rmam, smam)
//   CSI ? 1 h ESC = *  keypad transmit on for the run (smkx); at the end the modes found
//                      (CSI ? 1 h / l, ESC = / >), or * rmkx where the terminal did not say
//   CSI ? Pm $ p       the modes found at start (DECRQM): 7, 1, 66, 25, and
//   DCS $ q SP q ST    the cursor style found at start (DECRQSS), where DECSCUSR is used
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
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"

namespace platform {
namespace {

// A code's glyph; the bytes never include a control byte (0x00-0x1F, 0x7F).
void appendGlyph(std::string& out, std::uint8_t code, bool utf8) {
    if (utf8) {
        out += cp437::toUtf8(code);
    } else {
        out.push_back(cp437::asciiStandIn(code));
    }
}

bool isPlainAscii(std::uint8_t code) {
    return code >= 0x20 && code < 0x7F;
}

// PC colour n shows as ANSI colour ansiOrder[n & 7]: the two orders swap red and blue.
constexpr int ansiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The standard palette's values, for terminals with 24-bit colour.
constexpr std::uint32_t standardRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr std::uint8_t blinkBit = 0x80;

int foregroundOf(std::uint8_t attribute) {
    return attribute & 0x0F;
}
int backgroundOf(std::uint8_t attribute) {
    return (attribute >> 4) & 0x07;
}
bool blinks(std::uint8_t attribute) {
    return (attribute & blinkBit) != 0;
}

// Whether a blank in attribute would look like code shown in shownAttribute: a blank on the same
// background, blinking alike.
bool looksAlikeBlank(std::uint8_t code, std::uint8_t shownAttribute, std::uint8_t attribute) {
    return code == ' ' && backgroundOf(shownAttribute) == backgroundOf(attribute) &&
           blinks(shownAttribute) == blinks(attribute);
}

void appendNumber(std::string& out, int n) {
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void appendRgb(std::string& out, int selector, int colour) {
    const std::uint32_t rgb = standardRgb[colour];
    out += std::to_string(selector);
    out += ";2;";
    out += std::to_string((rgb >> 16) & 0xFF);
    out += ';';
    out += std::to_string((rgb >> 8) & 0xFF);
    out += ';';
    out += std::to_string(rgb & 0xFF);
}

void appendForeground(std::string& out, int colour, bool trueColour) {
    if (trueColour) return appendRgb(out, 38, colour);
    appendNumber(out, (colour < 8 ? 30 : 90) + ansiOrder[colour & 7]);
}

void appendBackground(std::string& out, int colour, bool trueColour) {
    if (trueColour) return appendRgb(out, 48, colour);
    appendNumber(out, 40 + ansiOrder[colour & 7]);
}

void appendDecMode(std::string& out, int mode, bool set) {
    out += "\x1b[?";
    appendNumber(out, mode);
    out += set ? 'h' : 'l';
}

// A parameter of 1 is the default, left out at the end.
void appendCup(std::string& out, int row, int column) {
    out += "\x1b[";
    if (row != 1 || column != 1) appendNumber(out, row);
    if (column != 1) {
        out += ';';
        appendNumber(out, column);
    }
    out += 'H';
}

int cupLength(int row, int column) {
    std::string cup;
    appendCup(cup, row, column);
    return static_cast<int>(cup.size());
}

}  // namespace

std::string sgrChange(std::optional<std::uint8_t> from, std::uint8_t to, bool trueColour) {
    std::string parameters;
    const auto add = [&parameters](auto&& append) {
        if (!parameters.empty()) parameters += ';';
        append();
    };
    if (!from) {
        // The first colour also clears whatever the shell left set (bold, underline, inverse).
        parameters.push_back('0');
        add([&] { appendForeground(parameters, foregroundOf(to), trueColour); });
        add([&] { appendBackground(parameters, backgroundOf(to), trueColour); });
        if (blinks(to)) add([&] { parameters += '5'; });
    } else {
        if (foregroundOf(*from) != foregroundOf(to)) {
            add([&] { appendForeground(parameters, foregroundOf(to), trueColour); });
        }
        if (backgroundOf(*from) != backgroundOf(to)) {
            add([&] { appendBackground(parameters, backgroundOf(to), trueColour); });
        }
        if (blinks(*from) != blinks(to)) add([&] { parameters += blinks(to) ? "5" : "25"; });
    }
    if (parameters.empty()) return {};
    return "\x1b[" + parameters + "m";
}

AnsiDisplay::AnsiDisplay(TerminalLink& link, TerminalTraits traits, CursorReporter* reporter)
    : link(link),
      traits(traits),
      reporter(reporter),
      cells(static_cast<std::size_t>(columns * rows)) {}

std::optional<DisplayState> AnsiDisplay::query() {
    if (const auto size = link.size(); size && size->columns > 0 && size->rows > 0) {
        real = *size;
        columns = real.columns == 40 ? 40 : 80;
        rows = std::clamp(real.rows, 3, 255);
    } else {
        columns = 80;
        rows = 25;
        real = {columns, rows};
    }
    cells.assign(static_cast<std::size_t>(columns * rows), Cell{});

    DisplayState state;
    state.columns = columns;
    state.rows = rows;
    state.cursorShape = startShape;
    if (reporter && !gone) {
        reporter->prepareForReport();
        // The modes and the cursor style as found, asked before the run changes them, so that
        // the end puts back these rather than defaults. Only the terminals with DECSCUSR, of the
        // xterm family, are asked: the Linux console would print some of the questions, and
        // older parsers (screen's) may.
        if (traits.capabilities.shapes == CursorShapeControl::decscusr) {
            pending += "\x1b[?7$p\x1b[?1$p\x1b[?66$p\x1b[?25$p\x1bP$q q\x1b\\";
        }
        sendModes();
        // The device attributes come back from every terminal, and last, so their answer ends
        // the wait where the other questions are not understood.
        pending += "\x1b[6n\x1b[c";
        flush();
        if (const auto at = reporter->awaitCursorReport(reportTimeout)) {
            state.cursorRow = std::clamp(at->row, 1, rows);
            state.cursorColumn = std::clamp(at->column, 1, columns);
            sent.cursor = at;
        }
        found = reporter->modesFound();
        if (found.cursorStyle && (*found.cursorStyle < 0 || *found.cursorStyle > 6)) {
            found.cursorStyle.reset();
        }
        if (!gone) link.keepRestoreBytes(restoreBytes());
    }
    return state;
}

void AnsiDisplay::putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) {
    assert(row >= 1 && row <= rows && column >= 1);
    assert(column - 1 + static_cast<int>(bytes.size()) <= columns);
    directEnd.reset();
    // Leading blanks where the terminal shows blanks of the same background need not be written:
    // a blank's foreground shows nowhere.
    std::size_t blanks = 0;
    if (cellsShown) {
        while (blanks < bytes.size() && bytes[blanks] == ' ' &&
               looksAlikeBlank(cellAt(row, column + static_cast<int>(blanks)).code,
                               cellAt(row, column + static_cast<int>(blanks)).attribute,
                               attribute)) {
            ++blanks;
        }
    }
    storeCells(row, column, bytes, attribute);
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
    assert(1 <= top && top <= bottom && bottom <= rows);
    directEnd.reset();
    for (int row = top; row < bottom; ++row) {
        std::copy_n(&cellAt(row + 1, 1), columns, &cellAt(row, 1));
    }
    fillCells(bottom, bottom, fillAttribute);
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
    assert(1 <= top && top <= bottom && bottom <= rows);
    fillCells(top, bottom, fillAttribute);
    beginDrawing();
    blankRows(top, std::min(bottom, visibleRows()), fillAttribute);
}

void AnsiDisplay::showCursor(int row, int column, CursorShape shape) {
    if (shape & cursorOffBit) return hideCursor();
    const std::optional<CellPosition> straightEnd = directEnd;
    // Past the last column (a full line) the cursor is shown on the last column.
    CellPosition want{row, std::min(column, columns)};
    if (straightEnd) want = *straightEnd;
    beginDrawing();
    finalCursor = want;
    shownAt = want;
    shownShape = shape;
    showAt(clipped(want));
    // The cursor stands where the bytes written straight ended: more of them can follow there,
    // with no wrap held back after the cursor was placed.
    if (straightEnd) direct = Direct{clipped(want), false};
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
    if (shownShape == startShape) {
        setShape(Shape::terminalDefault);
    } else {
        setShape(((shownShape >> 8) & 0x1F) >= 6 ? Shape::underline : Shape::block);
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

void AnsiDisplay::prepareDirectOutput(int row, int column) {
    checkResize();
    if (resized) {
        resized = false;
        if (drawn) drawAll();
    }
    if (direct) {
        // A series goes on where the last bytes left the cursor, wrapping as they did.
        wrapStraight();
    } else {
        startDirect(clipped(CellPosition{row, column}));
    }
    flush();
    // The bytes that follow move the terminal cursor where this display cannot follow it.
    sent.cursor.reset();
    shownAt.reset();
}

void AnsiDisplay::startDirect(CellPosition at) {
    if (sent.region) {
        // Bytes written straight scroll the whole terminal at its last row, as on a terminal
        // left alone; the scroll region comes back with the next scroll.
        cursorMoves();
        pending += "\x1b[r";
        sent.region = false;
        sent.regionValid = false;
        sent.cursor = CellPosition{1, 1};
    }
    moveTo(at.row, at.column);
    finalCursor = at;
    wrapStraight();
    direct = Direct{at, false};
    directEnd = at;
}

void AnsiDisplay::wrapStraight() {
    if (sent.modes && !sent.wrapsStraight) {
        // They wrap at the right edge as on a terminal left alone: none of their text is lost.
        pending += traits.capabilities.autowrapOn;
        sent.wrapsStraight = true;
    }
}

void AnsiDisplay::keepDirectOutput(std::string_view bytes) {
    if (!direct || !sent.attribute) {
        // They went where this display cannot follow them, or in colours it does not know.
        cellsShown = false;
    }
    if (!direct) {
        directEnd.reset();
        return;
    }
    CellPosition& at = direct->at;
    const std::uint8_t attribute = sent.attribute.value_or(7);
    // The scroll region is off while bytes go straight: at the last row a line feed moves the
    // whole terminal up.
    const auto lineFeed = [&] {
        if (at.row < visibleRows()) {
            ++at.row;
        } else {
            for (int row = 1; row < at.row; ++row) {
                std::copy_n(&cellAt(row + 1, 1), columns, &cellAt(row, 1));
            }
            fillCells(at.row, at.row, attribute);
        }
    };
    for (const char byte : bytes) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code == '\r') {
            at.column = 1;
            direct->wrapPending = false;
        } else if (code == '\n') {
            lineFeed();
            direct->wrapPending = false;
        } else if (code >= 0x20 && code != 0x7F) {
            // The terminal's last column, once written, holds the wrap back until the next
            // character; columns right of the model's are shown but not kept.
            if (direct->wrapPending) {
                at.column = 1;
                lineFeed();
                direct->wrapPending = false;
            }
            if (at.column <= columns) cellAt(at.row, at.column) = Cell{code, attribute};
            if (at.column < real.columns) {
                ++at.column;
            } else {
                direct->wrapPending = true;
            }
        }
    }
    directEnd = at;
    // The end of the run, even one by a signal, finds the cursor behind them.
    finalCursor = CellPosition{at.row, std::min(at.column, columns)};
    if (!gone) link.keepRestoreBytes(restoreBytes());
}

void AnsiDisplay::flush() {
    if (gone) {
        pending.clear();
        hideAt.reset();
        return;
    }
    prepareSending();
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
    checkResize();
    if (resized) {
        resized = false;
        if (drawn) drawAll();
    }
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
    if (const auto size = link.size(); size && size->columns > 0 && size->rows > 0) real = *size;
    resized = false;
    if (hidden) hideCursor();
    drawAll();
    flush();
}

void AnsiDisplay::drawAll() {
    // A visible cursor is hidden while the rows are drawn, and shown again after them.
    const std::optional<CellPosition> showAgain = sent.cursorHidden ? std::nullopt : shownAt;
    if (showAgain) hideCursor();
    beginDrawing();
    for (int row = 1; row <= visibleRows(); ++row) {
        drawRowFromCells(row);
        // Whatever the terminal kept or brought back beside and below the cells goes.
        if (real.columns > columns) {
            drawing();
            pending += "\x1b[K";
        }
    }
    if (real.rows > rows) {
        moveTo(rows + 1, 1);
        drawing();
        pending += "\x1b[J";
    }
    cellsShown = true;
    if (showAgain) {
        showCursor(showAgain->row, showAgain->column, shownShape);
    } else if (directEnd) {
        // More bytes written straight may follow (after the end prompt): they go on where the
        // last ones ended, as they would have without the drawing.
        startDirect(clipped(*directEnd));
    }
}

std::string AnsiDisplay::restoreBytes() const {
    return restoreBytes(false);
}

// cursorPlaced: the terminal has been sent all that is gathered, which leaves its cursor where
// sent.cursor says.
std::string AnsiDisplay::restoreBytes(bool cursorPlaced) const {
    const TerminalCapabilities& caps = traits.capabilities;
    std::string out;
    if (sgrSent) out += "\x1b[0m";
    const std::optional<CellPosition> end =
        finalCursor ? std::optional<CellPosition>(clipped(*finalCursor)) : std::nullopt;
    if (sent.region) {
        // The whole-screen region homes the cursor, so the cursor is placed after it.
        if (end) {
            out += "\x1b[r";
            appendCup(out, end->row, end->column);
        } else {
            out +=
                "\x1b"
                "7\x1b[r\x1b"
                "8";
        }
    } else if (end && !(cursorPlaced && sent.cursor == end)) {
        appendCup(out, end->row, end->column);
    }
    // An end in the middle of a row (a signal while typing) leaves the cursor at the start of the
    // next one, so that what the shell writes does not run on from the last text.
    if (end && end->column != 1) out += "\r\n";
    if (sent.modes) {
        // The modes as found where the terminal told them, else the terminal's reset strings.
        if (found.autowrap) {
            appendDecMode(out, 7, *found.autowrap);
        } else {
            out += caps.autowrapOn;
        }
        if (!found.cursorKeys || !found.keypad) out += caps.keypadOff;
        if (found.cursorKeys) appendDecMode(out, 1, *found.cursorKeys);
        if (found.keypad) out += *found.keypad ? "\x1b=" : "\x1b>";
    }
    // The visibility before the shape: a show sequence may reset the shape or its blink.
    if (cursorHiddenSent) {
        if (found.cursorVisible) {
            appendDecMode(out, 25, *found.cursorVisible);
        } else {
            out += caps.cursorNormal;
        }
    }
    if (sent.shape != Shape::terminalDefault && caps.shapes != CursorShapeControl::none) {
        out += defaultShapeBytes();
    }
    return out;
}

std::string AnsiDisplay::defaultShapeBytes() const {
    if (traits.capabilities.shapes == CursorShapeControl::decscusr && found.cursorStyle) {
        return "\x1b[" + std::to_string(*found.cursorStyle) + " q";
    }
    if (!traits.capabilities.shapeReset.empty()) return traits.capabilities.shapeReset;
    return traits.capabilities.shapes == CursorShapeControl::linuxVt ? "\x1b[?0c" : "\x1b[0 q";
}

void AnsiDisplay::beginDrawing() {
    direct.reset();
    drawn = true;
    checkResize();
    if (!sent.modes) sendModes();
    if (sent.wrapsStraight) {
        pending += traits.capabilities.autowrapOff;
        sent.wrapsStraight = false;
    }
    if (sent.region && !sent.regionValid) setRegion(sent.regionTop, sent.regionBottom);
}

void AnsiDisplay::sendModes() {
    // Autowrap off: the model keeps the line-full state itself and places every run.
    pending += traits.capabilities.autowrapOff;
    pending += traits.capabilities.keypadOn;
    sent.modes = true;
    sent.wrapsStraight = false;
}

void AnsiDisplay::checkResize() {
    if (!link.takeResize()) return;
    if (const auto size = link.size(); size && size->columns > 0 && size->rows > 0) real = *size;
    // A resize resets the scroll region and may have moved the cursor; the whole screen is drawn
    // again at the next flush, so that what the terminal cut off or moved comes back.
    sent.regionValid = false;
    sent.cursor.reset();
    resized = true;
}

void AnsiDisplay::setRegion(int top, int bottom) {
    const int shownBottom = std::min(bottom, visibleRows());
    sent.regionTop = top;
    sent.regionBottom = bottom;
    cursorMoves();  // either sequence homes the cursor
    if (shownBottom <= top) {
        // No room for a region: scrolling draws the rows instead.
        if (sent.region && sent.regionValid) {
            pending += "\x1b[r";
            sent.cursor = CellPosition{1, 1};
        }
        sent.region = false;
        sent.regionValid = false;
        return;
    }
    pending += "\x1b[";
    appendNumber(pending, top);
    pending += ';';
    appendNumber(pending, shownBottom);
    pending += 'r';
    sent.region = true;
    sent.regionValid = true;
    sent.cursor = CellPosition{1, 1};
}

void AnsiDisplay::moveTo(int row, int column) {
    if (sent.cursor && sent.cursor->row == row && sent.cursor->column == column) return;
    cursorMoves();
    appendCup(pending, row, column);
    sent.cursor = CellPosition{row, column};
}

void AnsiDisplay::useAttribute(std::uint8_t attribute) {
    if (sent.attribute == attribute) return;
    pending += sgrChange(sent.attribute, attribute, traits.trueColour);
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
        appendGlyph(pending, code, traits.utf8);
        if (traits.utf8 && !isPlainAscii(code) && code != 0) {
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
        const std::uint8_t attribute = cellAt(row, start).attribute;
        int end = start;
        std::string codes;
        while (end <= shown && cellAt(row, end).attribute == attribute) {
            codes.push_back(static_cast<char>(cellAt(row, end).code));
            ++end;
        }
        moveTo(row, start);
        useAttribute(attribute);
        appendGlyphs(row, start, codes);
        start = end;
    }
}

void AnsiDisplay::storeCells(int row, int column, std::string_view bytes, std::uint8_t attribute) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        cellAt(row, column + static_cast<int>(i)) =
            Cell{static_cast<std::uint8_t>(bytes[i]), attribute};
    }
}

void AnsiDisplay::fillCells(int top, int bottom, std::uint8_t attribute) {
    for (int row = top; row <= bottom; ++row) {
        std::fill_n(&cellAt(row, 1), columns, Cell{' ', attribute});
    }
}

void AnsiDisplay::setShape(Shape shape) {
    const CursorShapeControl control = traits.capabilities.shapes;
    if (control == CursorShapeControl::none || shape == sent.shape) return;
    if (shape == Shape::terminalDefault) {
        pending += defaultShapeBytes();
    } else if (control == CursorShapeControl::linuxVt) {
        pending += shape == Shape::underline ? "\x1b[?2c" : "\x1b[?4c";
    } else {
        pending += shape == Shape::underline ? "\x1b[3 q" : "\x1b[1 q";
    }
    sent.shape = shape;
}

// The bytes of a move to row, column: none where the terminal cursor already stands there.
int AnsiDisplay::moveCost(int row, int column) const {
    return sent.cursor == CellPosition{row, column} ? 0 : cupLength(row, column);
}

CellPosition AnsiDisplay::clipped(CellPosition at) const {
    return {std::clamp(at.row, 1, visibleRows()), std::clamp(at.column, 1, visibleColumns())};
}

int AnsiDisplay::visibleColumns() const {
    return std::min(columns, real.columns);
}
int AnsiDisplay::visibleRows() const {
    return std::min(rows, real.rows);
}

AnsiDisplay::Cell& AnsiDisplay::cellAt(int row, int column) {
    assert(row >= 1 && row <= rows && column >= 1 && column <= columns);
    return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
}

}  // namespace platform
