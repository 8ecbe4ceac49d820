/*
 * Builds the escape sequences for cursor moves, scroll regions, modes, colours and glyphs, and
 * writes them through TerminalWriter, which skips what the terminal already has. The writer
 * remembers the cursor and attribute it last sent; an empty value means unknown and forces the
 * next move or colour to be sent in full. Hiding the cursor is deferred: later output gathers
 * apart until release() puts the hide sequence ahead of it, or showAt() finds that no hide was
 * needed. Code that moves the cursor must therefore keep the remembered position true and call
 * cursorMoves() before it appends.
 */
#include "platform/vt/sequences.h"

#include <charconv>

#include "platform/cp437.h"

namespace platform::vt {
namespace {

void appendNumber(std::string& out, int n) {
    // Twelve characters hold any 32-bit int with its sign, so the conversion cannot run out of
    // room.
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void appendRgb(std::string& out, int selector, int colour) {
    const std::uint32_t rgb = pc::standardPalette[static_cast<std::size_t>(colour)];
    appendNumber(out, selector);
    out += ";2;";
    appendNumber(out, static_cast<int>((rgb >> 16) & 0xFF));
    out += ';';
    appendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    appendNumber(out, static_cast<int>(rgb & 0xFF));
}

int ansiColour(int colour) {
    return pc::ansiOrder[static_cast<std::size_t>(colour & 7)];
}

void appendForeground(std::string& out, int colour, bool trueColour) {
    if (trueColour) return appendRgb(out, 38, colour);
    // Colours 8 to 15 take the bright codes from 90 and share the low three bits with their dark
    // partners: 12 gives 90 + ansiOrder[4].
    appendNumber(out, (colour < 8 ? 30 : 90) + ansiColour(colour));
}

void appendBackground(std::string& out, int colour, bool trueColour) {
    if (trueColour) return appendRgb(out, 48, colour);
    appendNumber(out, 40 + ansiColour(colour));
}

}  // namespace

void appendCursorPosition(std::string& out, int row, int column) {
    out += "\x1b[";
    // Parameters equal to 1 are left out where the terminal supplies them: 1,1 gives ESC [ H and
    // 5,1 gives ESC [ 5 H, but 1,7 needs its row, ESC [ 1;7 H.
    if (row != 1 || column != 1) appendNumber(out, row);
    if (column != 1) {
        out += ';';
        appendNumber(out, column);
    }
    out += 'H';
}

int cursorPositionLength(int row, int column) {
    std::string cup;
    appendCursorPosition(cup, row, column);
    return static_cast<int>(cup.size());
}

void appendScrollRegion(std::string& out, int top, int bottom) {
    out += "\x1b[";
    appendNumber(out, top);
    out += ';';
    appendNumber(out, bottom);
    out += 'r';
}

void appendDecMode(std::string& out, int mode, bool set) {
    out += "\x1b[?";
    appendNumber(out, mode);
    out += set ? 'h' : 'l';
}

std::string sgrChange(std::optional<pc::Attribute> from, pc::Attribute to, bool trueColour) {
    std::string parameters;
    const auto add = [&parameters](auto&& append) {
        if (!parameters.empty()) parameters += ';';
        append();
    };
    if (!from) {
        // The first colour also clears whatever the shell left set (bold, underline, inverse).
        parameters.push_back('0');
        add([&] { appendForeground(parameters, pc::foregroundOf(to), trueColour); });
        add([&] { appendBackground(parameters, pc::backgroundOf(to), trueColour); });
        if (pc::blinks(to)) add([&] { parameters += '5'; });
    } else {
        if (pc::foregroundOf(*from) != pc::foregroundOf(to)) {
            add([&] { appendForeground(parameters, pc::foregroundOf(to), trueColour); });
        }
        if (pc::backgroundOf(*from) != pc::backgroundOf(to)) {
            add([&] { appendBackground(parameters, pc::backgroundOf(to), trueColour); });
        }
        if (pc::blinks(*from) != pc::blinks(to)) {
            add([&] { parameters += pc::blinks(to) ? "5" : "25"; });
        }
    }
    // Without this return an unchanged look would send ESC [ m, which resets every attribute.
    if (parameters.empty()) return {};
    return "\x1b[" + parameters + "m";
}

std::string cursorPosition(int row, int column) {
    std::string out;
    appendCursorPosition(out, row, column);
    return out;
}

std::string scrollRegion(int top, int bottom) {
    std::string out;
    appendScrollRegion(out, top, bottom);
    return out;
}

std::string cursorStyle(int ps) {
    std::string out = "\x1b[";
    appendNumber(out, ps);
    out += " q";
    return out;
}

void appendGlyph(std::string& out, std::uint8_t code, bool utf8) {
    if (utf8) {
        out += cp437::toUtf8(code);
    } else {
        out.push_back(cp437::asciiStandIn(code));
    }
}

std::string TerminalWriter::take() {
    std::string bytes;
    bytes.swap(out);
    return bytes;
}

void TerminalWriter::clear() {
    // Drops only unsent bytes; the remembered cursor, attribute and hidden flag stay until
    // forgetSent().
    out.clear();
    held.clear();
    holding = false;
}

void TerminalWriter::forgetSent() {
    cursor.reset();
    attribute.reset();
    hidden = false;
}

void TerminalWriter::draw(std::string_view bytes) {
    drawnSinceHide = true;
    sink() += bytes;
}

// The cursor moves: a visible one would show on its way where something was drawn since the hide.
void TerminalWriter::cursorMoves() {
    if (holding && drawnSinceHide) release();
}

void TerminalWriter::moveTo(int row, int column) {
    if (cursor == CellPosition{row, column}) return;
    // Must come before the append: a release moves the held bytes to out, and this move belongs
    // after them.
    cursorMoves();
    appendCursorPosition(sink(), row, column);
    cursor = CellPosition{row, column};
}

int TerminalWriter::moveCost(int row, int column) const {
    return cursor == CellPosition{row, column} ? 0 : cursorPositionLength(row, column);
}

void TerminalWriter::setScrollRegion(int top, int bottom) {
    cursorMoves();
    appendScrollRegion(sink(), top, bottom);
    // Setting the region also homes the cursor, which is why this counts as a cursor move.
    cursor = CellPosition{1, 1};
}

void TerminalWriter::wholeScreen() {
    cursorMoves();
    sink() += wholeScreenRegion;
    cursor = CellPosition{1, 1};
}

void TerminalWriter::useAttribute(pc::Attribute to, bool trueColour) {
    if (attribute == to) return;
    sink() += sgrChange(attribute, to, trueColour);
    attribute = to;
    coloursSet = true;
}

void TerminalWriter::glyph(int row, int column, std::uint8_t code, bool utf8, int terminalColumns) {
    // After a glyph of unknown width the next one is placed explicitly.
    moveTo(row, column);
    drawnSinceHide = true;
    appendGlyph(sink(), code, utf8);
    if (utf8 && !isPlainAscii(code) && code != 0) {
        cursor.reset();
    } else if (column < terminalColumns) {
        cursor = CellPosition{row, column + 1};
    } else {
        cursor.reset();  // autowrap off: where it rests on the last column varies
    }
}

void TerminalWriter::unfollowed(std::string_view bytes) {
    sink() += bytes;
    cursor.reset();
}

void TerminalWriter::hide(std::string_view sequence) {
    if (hidden || holding) return;
    holding = true;
    drawnSinceHide = false;
    hideSequence = sequence;
}

void TerminalWriter::release() {
    if (!holding) return;
    holding = false;
    // The hide goes ahead of the held bytes, so it takes effect before anything they draw.
    out += hideSequence;
    out += held;
    held.clear();
    hidden = true;
    everHidden = true;
}

bool TerminalWriter::showAt(CellPosition at, std::string_view sequence) {
    if (holding) {
        // The hide held back is needed only where the cursor moves after something was drawn.
        if (drawnSinceHide && cursor != at) {
            release();
        } else {
            // Hide, a glyph at 3,5 and showAt 3,6 end here: the glyph goes out with neither hide
            // nor show, and the result is false.
            holding = false;
            out += held;
            held.clear();
        }
    }
    // Moving before the show sequence makes the cursor reappear already in its final cell.
    moveTo(at.row, at.column);
    if (!hidden) return false;
    out += sequence;
    hidden = false;
    return true;
}

}  // namespace platform::vt
