// Draws the program's screen after a typical run as an SVG picture, from the same terminal
// emulator that the pseudo-terminal tests read, so that the picture shows what the program draws.
//
//   screen_svg [--icon] PROGRAM OUTPUT.svg
//
// Runs PROGRAM at 80 x 25 with TERM=xterm-256color and LANG=C.UTF-8, answers 359, 59 and 59, and
// draws the screen as it waits for the last ENTER, cursor included; then ends the run. The output
// depends on nothing but the screen: the same screen gives the same bytes.
//
// With --icon it draws the program's icon from the same screen instead: the square around the
// cells that show something, each word a bar in its own colour, so that it still reads as this
// screen at 48 pixels, where text would be a blur.

#include <algorithm>
#include <cstdio>
#include <cstring>  // the harness uses strdup and unique_ptr without including them
#include <iostream>
#include <memory>

#include "platform/pc_display.h"
#include "pty_harness.h"

namespace {

using namespace std::chrono_literals;

constexpr int columns = 80;
constexpr int rows = 25;

// One cell is cellWidth x cellHeight pixels; the text's baseline sits baseline pixels below the
// cell's top. A margin of black surrounds the screen, as a terminal window's border would.
constexpr int cellWidth = 10;
constexpr int cellHeight = 20;
constexpr int baseline = 15;
constexpr int fontSize = 16;
constexpr int margin = 10;
constexpr int underlineHeight = 3;

// The display sends PC colour n as ANSI colour ansiOrder[n & 7] (+ 8 when bright); the order is
// its own inverse, so it also takes an ANSI index back to the PC colour.
using platform::pc::ansiOrder;
constexpr const auto& pcRgb = platform::pc::standardPalette;
constexpr std::uint32_t defaultForeground = pcRgb[platform::pc::standardAttribute];
constexpr std::uint32_t defaultBackground = pcRgb[0];

// A cell colour as the harness gives it: -1 the terminal's default, 0..15 an ANSI index,
// 256 + 0xRRGGBB a 24-bit colour.
std::uint32_t rgbOf(int colour, bool foreground) {
    if (colour < 0) return foreground ? defaultForeground : defaultBackground;
    if (colour < 16) {
        return pcRgb[static_cast<std::size_t>(ansiOrder[static_cast<std::size_t>(colour & 7)] +
                                              (colour & 8))];
    }
    if (colour >= 256) return static_cast<std::uint32_t>(colour - 256);
    // The display never sends the 256-colour palette: a picture with a guessed colour would lie.
    throw std::runtime_error("unexpected palette colour " + std::to_string(colour));
}

std::string hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out.push_back(c);
        }
    }
}

// What the picture shows, read from the terminal emulator at one moment.
struct Screen {
    std::vector<pty_harness::Cell> cells;  // row by row
    std::pair<int, int> cursor;
    bool cursorVisible;
    int cursorShape;

    const pty_harness::Cell& at(int r, int c) const {
        return cells[static_cast<std::size_t>((r - 1) * columns + (c - 1))];
    }
};

Screen screenOf(const pty_harness::Session& s) {
    Screen screen{{}, s.cursor(), s.cursorVisible(), s.cursorShape()};
    screen.cells.reserve(columns * rows);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) screen.cells.push_back(s.cell(r, c));
    }
    return screen;
}

// A filled rectangle over the cells from column c of row r, width cells wide, the lowest height
// pixels of them.
std::string rect(int r, int c, int width, int height, std::uint32_t rgb) {
    return "<rect x=\"" + std::to_string(margin + (c - 1) * cellWidth) + "\" y=\"" +
           std::to_string(margin + r * cellHeight - height) + "\" width=\"" +
           std::to_string(width * cellWidth) + "\" height=\"" + std::to_string(height) +
           "\" fill=\"" + hex(rgb) + "\"/>\n";
}

// Blinking is not shown: the picture holds the phase in which the text is visible.
std::string svgOf(const Screen& screen) {
    const std::string width = std::to_string(2 * margin + columns * cellWidth);
    const std::string height = std::to_string(2 * margin + rows * cellHeight);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width +
                      "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                      "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n"
                      "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" "
                      "font-size=\"" +
                      std::to_string(fontSize) + "\">\n";
    for (int r = 1; r <= rows; ++r) {
        int c = 1;
        while (c <= columns) {
            // A run: the cells from c on that share both colours.
            const pty_harness::Cell& first = screen.at(r, c);
            int end = c + 1;
            while (end <= columns && screen.at(r, end).foreground == first.foreground &&
                   screen.at(r, end).background == first.background) {
                ++end;
            }
            const std::uint32_t background = rgbOf(first.background, false);
            if (background != 0x000000) out += rect(r, c, end - c, cellHeight, background);
            // Blanks at either end show nothing over the background: the text leaves them out.
            int from = c;
            int to = end;
            while (from < to && screen.at(r, from).text == " ") ++from;
            while (to > from && screen.at(r, to - 1).text == " ") --to;
            if (from < to) {
                // textLength holds the run to the grid in fonts of another advance width.
                out += "<text x=\"" + std::to_string(margin + (from - 1) * cellWidth) + "\" y=\"" +
                       std::to_string(margin + (r - 1) * cellHeight + baseline) +
                       "\" textLength=\"" + std::to_string((to - from) * cellWidth) + "\" fill=\"" +
                       hex(rgbOf(first.foreground, true)) + "\" xml:space=\"preserve\">";
                for (int i = from; i < to; ++i) appendEscaped(out, screen.at(r, i).text);
                out += "</text>\n";
            }
            c = end;
        }
    }
    if (screen.cursorVisible) {
        const auto [r, c] = screen.cursor;
        const int height =
            screen.cursorShape == VTERM_PROP_CURSORSHAPE_UNDERLINE ? underlineHeight : cellHeight;
        const pty_harness::Cell& under = screen.at(r, c);
        out += rect(r, c, 1, height, rgbOf(under.foreground, true));
        if (height == cellHeight && under.text != " ") {
            // A block cursor shows the character under it in reverse.
            out += "<text x=\"" + std::to_string(margin + (c - 1) * cellWidth) + "\" y=\"" +
                   std::to_string(margin + (r - 1) * cellHeight + baseline) + "\" fill=\"" +
                   hex(rgbOf(under.background, false)) + "\">";
            appendEscaped(out, under.text);
            out += "</text>\n";
        }
    }
    out += "</g>\n</svg>\n";
    return out;
}

// The icon: a square of whole cells, centred on the cells that are not blank, with a margin of
// a fifth of the larger side; the corners rounded as a launcher draws its icons.
std::string iconOf(const Screen& screen) {
    int top = rows + 1, bottom = 0, left = columns + 1, right = 0;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            if (screen.at(r, c).text == " ") continue;
            top = std::min(top, r);
            bottom = std::max(bottom, r);
            left = std::min(left, c);
            right = std::max(right, c);
        }
    }
    if (bottom == 0) throw std::runtime_error("the screen is blank");
    const int width = (right - left + 1) * cellWidth;
    const int height = (bottom - top + 1) * cellHeight;
    const int side = std::max(width, height) * 6 / 5;
    const int x0 = (left - 1) * cellWidth - (side - width) / 2;
    const int y0 = (top - 1) * cellHeight - (side - height) / 2;
    const std::string size = std::to_string(side);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" +
                      size + "\" viewBox=\"" + std::to_string(x0) + " " + std::to_string(y0) + " " +
                      size + " " + size + "\">\n<rect x=\"" + std::to_string(x0) + "\" y=\"" +
                      std::to_string(y0) + "\" width=\"" + size + "\" height=\"" + size +
                      "\" rx=\"" + std::to_string(side / 8) + "\" fill=\"#000000\"/>\n";
    // A bar covers the height of a capital letter, from a little above the cap line to a little
    // below the baseline.
    constexpr int barTop = 4;
    constexpr int barHeight = 12;
    const auto bar = [&](int r, int c, int cells, std::uint32_t rgb) {
        out += "<rect x=\"" + std::to_string((c - 1) * cellWidth) + "\" y=\"" +
               std::to_string((r - 1) * cellHeight + barTop) + "\" width=\"" +
               std::to_string(cells * cellWidth) + "\" height=\"" + std::to_string(barHeight) +
               "\" fill=\"" + hex(rgb) + "\"/>\n";
    };
    for (int r = top; r <= bottom; ++r) {
        int c = left;
        while (c <= right) {
            const pty_harness::Cell& first = screen.at(r, c);
            if (first.text == " ") {
                ++c;
                continue;
            }
            int end = c + 1;
            while (end <= right && screen.at(r, end).text != " " &&
                   screen.at(r, end).foreground == first.foreground) {
                ++end;
            }
            bar(r, c, end - c, rgbOf(first.foreground, true));
            c = end;
        }
    }
    if (screen.cursorVisible) {
        // The cursor as the screen shows it, at the bottom of its cell.
        const auto [r, c] = screen.cursor;
        const int h =
            screen.cursorShape == VTERM_PROP_CURSORSHAPE_UNDERLINE ? underlineHeight : cellHeight;
        out += "<rect x=\"" + std::to_string((c - 1) * cellWidth) + "\" y=\"" +
               std::to_string(r * cellHeight - h) + "\" width=\"" + std::to_string(cellWidth) +
               "\" height=\"" + std::to_string(h) + "\" fill=\"" +
               hex(rgbOf(screen.at(r, c).foreground, true)) + "\"/>\n";
    }
    out += "</svg>\n";
    return out;
}

bool answer(pty_harness::Session& s, const std::string& prompt, const std::string& keys) {
    if (!s.waitForText(prompt, 10s)) {
        std::cerr << "screen_svg: no \"" << prompt << "\" on the screen:\n" << s.screenText();
        return false;
    }
    s.type(keys);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool icon = argc == 4 && std::strcmp(argv[1], "--icon") == 0;
    if (argc != 3 && !icon) {
        std::cerr << "usage: screen_svg [--icon] PROGRAM OUTPUT.svg\n";
        return 2;
    }
    argv += icon ? 1 : 0;
    pty_harness::Options options;
    options.columns = columns;
    options.rows = rows;
    auto s = pty_harness::Session::run(argv[1], options);
    if (!answer(*s, "Gradi .....", "359\r") || !answer(*s, "Minuti ....", "59\r") ||
        !answer(*s, "Secondi ...", "59\r") || !answer(*s, "press ENTER to finish", "")) {
        return 1;
    }
    s->settle();
    std::string svg;
    try {
        svg = icon ? iconOf(screenOf(*s)) : svgOf(screenOf(*s));
    } catch (const std::exception& e) {
        std::cerr << "screen_svg: " << e.what() << "\n";
        return 1;
    }
    s->type("\r");
    const auto status = s->exitCode();
    if (status != 0) {
        std::cerr << "screen_svg: the program did not end with status 0\n";
        return 1;
    }
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) {
        std::perror(argv[2]);
        return 1;
    }
    const bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
