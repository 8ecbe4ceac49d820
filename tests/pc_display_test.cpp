// The rules of the PC display, the cell grid and the cell display that the displays share.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cell_display.h"
#include "platform/cell_grid.h"
#include "platform/pc_display.h"

namespace {

using platform::CellGrid;

TEST(PcDisplay, fitRule) {
    struct Case {
        int hostColumns, hostRows, columns, rows;
    };
    // Fewer rows than the minimum, or more columns, show the screen clipped.
    const Case cases[] = {{80, 25, 80, 25}, {40, 25, 40, 25},  {132, 50, 80, 50},
                          {39, 24, 80, 24}, {80, 2, 80, 3},    {80, 1, 80, 3},
                          {80, 3, 80, 3},   {80, 300, 80, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::pc::fitColumns(c.hostColumns), c.columns) << c.hostColumns;
        EXPECT_EQ(platform::pc::fitRows(c.hostRows), c.rows) << c.hostRows;
    }
}

TEST(PcDisplay, attributeBits) {
    EXPECT_EQ(platform::pc::attributeOf(14, 0), 0x0E);
    EXPECT_EQ(platform::pc::attributeOf(30, 9), 0x9E);  // blinking yellow on blue
    EXPECT_EQ(platform::pc::foregroundOf(0x9E), 14);
    EXPECT_EQ(platform::pc::backgroundOf(0x9E), 1);
    EXPECT_TRUE(platform::pc::blinks(0x9E));
}

// The page's terminal widget is given the palette in its own (ANSI) order: it must be the one
// the displays use, colour for colour.
TEST(PcDisplay, thePagesPaletteIsTheStandardOne) {
    std::ifstream file(GEOTIME_SOURCE_DIR "/platform/web/page.js");
    ASSERT_TRUE(file) << "platform/web/page.js";
    std::stringstream text;
    text << file.rdbuf();
    const std::string page = text.str();
    const auto start = page.find("const theme = {");
    ASSERT_NE(start, std::string::npos);
    const std::string theme = page.substr(start, page.find("};", start) - start);
    std::map<std::string, std::string> colours;
    const std::regex entry(R"re((\w+): "#([0-9a-fA-F]{6})")re");
    for (std::sregex_iterator it(theme.begin(), theme.end(), entry), end; it != end; ++it) {
        colours[(*it)[1]] = (*it)[2];
    }
    const char* names[] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};
    const auto hex = [](std::uint32_t rgb) {
        char out[8];
        std::snprintf(out, sizeof out, "%06x", static_cast<unsigned>(rgb));
        return std::string(out);
    };
    const auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (int ansi = 0; ansi < 16; ++ansi) {
        std::string name = names[ansi & 7];
        if (ansi >= 8)
            name = "bright" + std::string(1, static_cast<char>(name[0] - 32)) + name.substr(1);
        const int pc = platform::pc::ansiOrder[static_cast<std::size_t>(ansi & 7)] + (ansi & 8);
        ASSERT_TRUE(colours.count(name)) << name;
        EXPECT_EQ(lower(colours[name]),
                  hex(platform::pc::standardPalette[static_cast<std::size_t>(pc)]))
            << name;
    }
    // The default colours are those of attribute 7.
    EXPECT_EQ(lower(colours["foreground"]), hex(platform::pc::standardPalette[7]));
    EXPECT_EQ(lower(colours["background"]), hex(platform::pc::standardPalette[0]));
}

// The rows of the grid as text, rows joined by '|', trailing blanks dropped.
std::string rowsOf(const CellGrid& grid) {
    std::string out;
    for (int row = 1; row <= grid.rows(); ++row) {
        std::string line;
        for (int column = 1; column <= grid.columns(); ++column) {
            line += static_cast<char>(grid.at(row, column).code);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        if (row > 1) out += '|';
        out += line;
    }
    return out;
}

TEST(CellGrid, bytesWrittenThroughMoveAsOnATerminal) {
    struct Case {
        const char* name;
        CellGrid::Through from;
        std::string bytes;
        int width, height;  // the terminal's
        std::string rows;   // of a 4 x 3 grid that held "ab", "cd", "ef"
        CellGrid::Through to;
    };
    const Case cases[] = {
        {"text from the cursor", {2, 3}, "xy", 4, 3, "ab|cdxy|ef", {2, 4, true}},
        {"CR and LF", {1, 3}, "x\r\ny", 4, 3, "abx|yd|ef", {2, 2}},
        {"a wrap waits for the next character", {1, 4}, "xy", 4, 3, "ab x|yd|ef", {2, 2}},
        {"CR takes a pending wrap back", {1, 4}, "x\rz", 4, 3, "zb x|cd|ef", {1, 2}},
        {"the last row scrolls the whole screen", {3, 1}, "\nz", 4, 3, "cd|ef|z", {3, 2}},
        {"the terminal's last row, not the grid's", {2, 1}, "\nz", 4, 2, "cd|z|ef", {2, 2}},
        {"a wider terminal wraps later, keeping its own columns",
         {1, 4},
         "xyz",
         6,
         3,
         "ab x|cd|ef",
         {1, 6, true}},
        {"other controls and DEL move nothing", {1, 1}, "\a\t\x1b\x7f", 4, 3, "ab|cd|ef", {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellGrid grid(4, 3);
        grid.put(1, 1, "ab", 7);
        grid.put(2, 1, "cd", 7);
        grid.put(3, 1, "ef", 7);
        CellGrid::Through at = c.from;
        grid.writeThrough(at, c.bytes, 0x1E, c.width, c.height);
        EXPECT_EQ(rowsOf(grid), c.rows);
        EXPECT_EQ(at.row, c.to.row);
        EXPECT_EQ(at.column, c.to.column);
        EXPECT_EQ(at.wrapPending, c.to.wrapPending);
    }
}

TEST(CellGrid, writtenCellsTakeTheAttributeAndScrolledInRowsTheFill) {
    CellGrid grid(4, 2);
    CellGrid::Through at{2, 3};
    grid.writeThrough(at, "xyz", 0x1E, 4, 2);
    EXPECT_EQ(grid.at(1, 3), (CellGrid::Cell{'x', 0x1E}));  // moved up with its row
    EXPECT_EQ(grid.at(1, 4), (CellGrid::Cell{'y', 0x1E}));
    EXPECT_EQ(grid.at(2, 1), (CellGrid::Cell{'z', 0x1E}));
    EXPECT_EQ(grid.at(2, 2), (CellGrid::Cell{' ', 0x1E}));
    grid.scrollUp(1, 2, 0x40);
    EXPECT_EQ(grid.at(1, 1), (CellGrid::Cell{'z', 0x1E}));
    EXPECT_EQ(grid.at(2, 4), (CellGrid::Cell{' ', 0x40}));
    grid.blank(1, 1, 0x07);
    EXPECT_EQ(grid.at(1, 1), (CellGrid::Cell{' ', 0x07}));
}

// A host that draws cells, as a window would: what each flush shows, and, where its device moves
// its own cursor, the place it reports after bytes written through.
class WindowDisplay final : public platform::CellDisplay {
public:
    WindowDisplay(int columns, int rows) : CellDisplay(columns, rows) {}
    std::optional<platform::DisplayState> query() override { return std::nullopt; }
    void loadPalette() override {}

    std::vector<Changes> shown;
    std::optional<platform::CellPosition> reports;  // what the device says after the bytes
    std::vector<std::optional<platform::CellPosition>> starts;

private:
    void show(const Changes& changes) override { shown.push_back(changes); }
    std::optional<platform::CellPosition> sendThrough(
        std::string_view, std::optional<platform::CellPosition> start) override {
        starts.push_back(start);
        return reports;
    }
};

TEST(CellDisplay, ownsTheCursorAfterBytesWrittenThrough) {
    WindowDisplay display(4, 3);
    display.putRun(1, 1, "ab", 0x1E);
    // They start where they are told, in the last drawing's colours, and wrap and scroll the
    // whole screen as on a terminal; the screen's own cursor knows none of that.
    display.writeThrough(3, 3, "xyz");
    EXPECT_EQ(rowsOf(display.cells()), "|  xy|z");
    EXPECT_EQ(display.cells().at(3, 1).attribute, 0x1E);
    EXPECT_EQ(display.cursorAfterThrough(), (platform::CellPosition{3, 2}));
    // A series goes on where the last bytes left the cursor; only its first is placed.
    display.writeThrough(1, 1, "w");
    EXPECT_EQ(display.cursorAfterThrough(), (platform::CellPosition{3, 3}));
    EXPECT_EQ(display.starts.size(), 2u);
    EXPECT_EQ(display.starts[0], (platform::CellPosition{3, 3}));
    EXPECT_EQ(display.starts[1], std::nullopt);
    // The cursor shown there stays with the series; a drawing ends it.
    display.showCursor(3, 3, platform::underlineCursor);
    EXPECT_EQ(display.cursorAfterThrough(), (platform::CellPosition{3, 3}));
    display.putRun(1, 1, "a", 7);
    EXPECT_EQ(display.cursorAfterThrough(), std::nullopt);
}

TEST(CellDisplay, aDeviceThatMovesItsOwnCursorReportsIt) {
    WindowDisplay display(4, 3);
    display.reports = platform::CellPosition{2, 1};
    display.writeThrough(3, 4, "xy");
    EXPECT_EQ(display.cursorAfterThrough(), (platform::CellPosition{2, 1}));
    EXPECT_EQ(display.cursor().row, 2);
    EXPECT_EQ(display.cursor().column, 1);
}

TEST(CellDisplay, aFlushShowsWhatChangedSinceTheLast) {
    WindowDisplay display(4, 3);
    display.putRun(2, 1, "ab", 7);
    display.blank(3, 3, 7);
    display.bell();
    display.flush();
    display.flush();
    ASSERT_EQ(display.shown.size(), 2u);
    EXPECT_EQ(display.shown[0].top, 2);
    EXPECT_EQ(display.shown[0].bottom, 3);
    EXPECT_EQ(display.shown[0].bells, 1);
    EXPECT_FALSE(display.shown[0].cursor);
    EXPECT_FALSE(display.shown[1].rows());
    EXPECT_EQ(display.shown[1].bells, 0);
    display.hideCursor();
    display.flush();
    EXPECT_TRUE(display.shown[2].cursor);
    EXPECT_FALSE(display.cursor().visible);
}

}  // namespace
