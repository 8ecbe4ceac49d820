/*
 * Plays a small terminal in memory: feed sorts the bytes it is given into glyphs, control
 * sequences and strings, and the results land in a grid of codes and attributes. Text goes through
 * glyph and lineFeed, control sequences through control and, for colours, sgr; they share the
 * cursor, the current attribute, the scroll region and a deferred wrap. The parsing state lives in
 * the object, so a sequence or a UTF-8 character may be split between two calls of feed.
 */
#include "fakes/terminal_screen.h"

#include <algorithm>
#include <vector>

#include "platform/cp437.h"
#include "platform/pc_display.h"

namespace fakes {
namespace {

// The list has at least one number, so callers may read n[0] unchecked. An empty field counts as
// 0, and characters other than digits and semicolons are passed over: an empty string gives {0},
// ";5" gives {0, 5} and "2 " gives {2}.
std::vector<int> numbersOf(std::string_view parameters) {
    std::vector<int> numbers{0};
    for (const char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

// The low three bits pick the hue through the table, since ANSI and the PC order the hues
// differently; bit 3, bright, is carried over as it is.
int pcColourOfAnsi(int ansi) {
    return platform::pc::ansiOrder[static_cast<std::size_t>(ansi & 7)] + (ansi & 8);
}

int pcColourOfRgb(int r, int g, int b) {
    const auto rgb = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
    const auto& palette = platform::pc::standardPalette;
    return static_cast<int>(std::find(palette.begin(), palette.end(), rgb) - palette.begin()) & 15;
}

}  // namespace

TerminalScreen::TerminalScreen(int columns, int rows) : grid(columns, rows), bottom(rows) {}

void TerminalScreen::resize(int columns, int rows, char fill) {
    grid.resize(columns, rows);
    for (int row = 1; row <= rows; ++row) {
        grid.put(row, 1, std::string(static_cast<std::size_t>(columns), fill), 7);
    }
    top = 1;
    bottom = rows;
    cursorRow = std::min(cursorRow, rows);
    cursorColumn = std::min(cursorColumn, columns);
    wrapPending = false;
}

std::string TerminalScreen::text(int row) const {
    std::string line;
    for (int column = 1; column <= columns(); ++column) {
        line += static_cast<char>(grid.at(row, column).code);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

void TerminalScreen::feed(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        switch (state) {
            case State::ground:
                break;
            case State::escape:
                // Set first, so that an escape with an unknown letter ends here: that one byte is
                // dropped and text goes on after it.
                state = State::ground;
                if (c == '[') {
                    state = State::csi;
                    sequence.clear();
                } else if (c == 'P') {
                    state = State::string;
                } else if (c == '7') {
                    savedRow = cursorRow;
                    savedColumn = cursorColumn;
                } else if (c == '8') {
                    cursorRow = savedRow;
                    cursorColumn = savedColumn;
                }
                continue;
            case State::csi:
                // A byte from 0x40 to 0x7E ends the sequence; what came before it is handed to
                // control, with a leading '?' taken off.
                if (byte >= 0x40 && byte <= 0x7E) {
                    state = State::ground;
                    const bool privateMode = !sequence.empty() && sequence.front() == '?';
                    control(c, std::string_view(sequence).substr(privateMode ? 1 : 0), privateMode);
                } else {
                    sequence += c;
                }
                continue;
            case State::string:
                if (c == '\x1b') state = State::stringEscape;
                continue;
            case State::stringEscape:
                state = c == '\\' ? State::ground : State::string;
                continue;
        }
        // E2 95 90 builds up 2, 0x95 and then 0x2550, which becomes code 205. A character that
        // code page 437 lacks is shown as '?'.
        if (continuation > 0 && (byte & 0xC0) == 0x80) {
            codePoint = (codePoint << 6) | (byte & 0x3F);
            if (--continuation == 0) glyph(platform::cp437::fromUnicode(codePoint).value_or('?'));
            continue;
        }
        continuation = 0;
        if (c == '\x1b') {
            state = State::escape;
        } else if (c == '\r') {
            cursorColumn = 1;
            wrapPending = false;
        } else if (c == '\n') {
            lineFeed();
            wrapPending = false;
        } else if (byte >= 0xC0) {
            continuation = byte >= 0xE0 ? 2 : 1;
            codePoint = byte & (byte >= 0xE0 ? 0x0F : 0x1F);
        } else if (byte >= 0x20 && byte != 0x7F) {
            glyph(byte);
        }
    }
}

// The wrap is deferred: a glyph in the last column leaves the cursor there, and the next glyph
// first moves to the row below. So the bottom right cell can be filled without scrolling the
// screen. With autowrap off, further glyphs overwrite the last column.
void TerminalScreen::glyph(std::uint8_t code) {
    if (wrapPending && autowrap) {
        cursorColumn = 1;
        lineFeed();
    }
    wrapPending = false;
    grid.at(cursorRow, cursorColumn) = {code, attribute};
    if (cursorColumn < columns()) {
        ++cursorColumn;
    } else {
        wrapPending = true;
    }
}

// Leaves the column alone. With a region of rows 1 to 24 on a screen of 25, a line feed in row 24
// scrolls the region, while one in row 25 does nothing.
void TerminalScreen::lineFeed() {
    if (cursorRow == bottom) {
        grid.scrollUp(top, bottom, attribute);
    } else if (cursorRow < rows()) {
        ++cursorRow;
    }
}

void TerminalScreen::eraseRow(int row, int from, int to) {
    for (int column = from; column <= to; ++column) grid.at(row, column) = {' ', attribute};
}

void TerminalScreen::control(char final, std::string_view parameters, bool privateMode) {
    const std::vector<int> n = numbersOf(parameters);
    // A position that is missing or 0 counts as 1, so an H without parameters goes to the top left
    // cell.
    const auto at = [&n](std::size_t i) { return i < n.size() && n[i] > 0 ? n[i] : 1; };
    wrapPending = false;
    if (privateMode) {
        if (final != 'h' && final != 'l') return;
        if (n[0] == 7) autowrap = final == 'h';
        if (n[0] == 25) cursorVisible = final == 'h';
        return;
    }
    switch (final) {
        case 'H':
            cursorRow = std::min(at(0), rows());
            cursorColumn = std::min(at(1), columns());
            break;
        case 'r':
            top = at(0);
            bottom = n.size() > 1 && n[1] > 0 ? std::min(n[1], rows()) : rows();
            cursorRow = 1;
            cursorColumn = 1;
            break;
        case 'K':
            if (n[0] == 2) {
                eraseRow(cursorRow, 1, columns());
            } else {
                eraseRow(cursorRow, cursorColumn, columns());
            }
            break;
        case 'J':
            eraseRow(cursorRow, cursorColumn, columns());
            for (int row = cursorRow + 1; row <= rows(); ++row) eraseRow(row, 1, columns());
            break;
        case 'm':
            sgr(parameters);
            break;
        case 'q':
            // The space tells the cursor style sequence from others that end in q.
            if (parameters.find(' ') != std::string_view::npos) cursorStyle = n[0];
            break;
        default:
            break;
    }
}

// Unpacks the attribute, applies the codes from left to right and packs it again, so what a
// sequence does not mention stays. Without parameters the list is {0}, which resets.
void TerminalScreen::sgr(std::string_view parameters) {
    const std::vector<int> n = numbersOf(parameters);
    int foreground = platform::pc::foregroundOf(attribute);
    int background = platform::pc::backgroundOf(attribute);
    bool blink = platform::pc::blinks(attribute);
    for (std::size_t i = 0; i < n.size(); ++i) {
        const int p = n[i];
        if (p == 0) {
            foreground = 7;
            background = 0;
            blink = false;
        } else if (p >= 30 && p <= 37) {
            foreground = pcColourOfAnsi(p - 30);
        } else if (p >= 90 && p <= 97) {
            foreground = pcColourOfAnsi(p - 90 + 8);
        } else if (p >= 40 && p <= 47) {
            background = pcColourOfAnsi(p - 40);
        } else if (p == 5 || p == 25) {
            blink = p == 5;
        } else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
            const int colour = pcColourOfRgb(n[i + 2], n[i + 3], n[i + 4]);
            (p == 38 ? foreground : background) = colour;
            // Steps over the mode and the three parts of the colour; in 38;2;0;0;0 the zeros would
            // otherwise reset the attribute.
            i += 4;
        }
    }
    attribute = platform::pc::attributeOf(foreground + (blink ? 16 : 0), background);
}

}  // namespace fakes
