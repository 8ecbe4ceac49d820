/*
 * Checks where printNumber and printString put an item: one that does not fit in the rest of the
 * row starts a new line first. Each case prints on a fresh ConsoleRig, then reads back the display
 * and cursor or, with output redirected, the bytes the host received and the column counted for
 * the stream.
 */
#include "console/print.h"

#include <gtest/gtest.h>

#include <string>

#include "console/text_screen.h"
#include "fakes/console_rig.h"

namespace {

using fakes::ConsoleRig;

// Leaves the cursor in row 3 after column - 1 dots, so column must be at least 1. Column 81 fills
// all 80 cells and leaves the line full.
void moveToColumn(ConsoleRig& rig, int column) {
    rig.screen.clearScreen();
    rig.screen.newLine();
    rig.screen.newLine();  // row 3
    rig.screen.putText(std::string(static_cast<std::size_t>(column - 1), '.'));
}

TEST(FitRule, numberItemAtTheEndOfTheRow) {
    struct Case {
        int column;
        int row, firstColumn;  // where the item " 5 " stands
        int toRow, toColumn;
    };
    // The item takes three cells: from 78 it fills 78 to 80; from 79 it would need 81, so it moves
    // whole to row 4 and the cursor ends at column 4.
    const Case cases[] = {
        {1, 3, 1, 3, 4},
        {78, 3, 78, 3, 81},  // fits exactly and leaves the line full
        {79, 4, 1, 4, 4},
        {81, 4, 1, 4, 4},  // the line is full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ConsoleRig rig;
        moveToColumn(rig, c.column);
        console::printNumber(rig.screen, 5);
        EXPECT_EQ(rig.display.cell(c.row, c.firstColumn + 1).code, '5') << rig.display.dump();
        EXPECT_EQ(rig.screen.cursorRow(), c.toRow);
        EXPECT_EQ(rig.screen.cursorColumn(), c.toColumn);
    }
}

TEST(FitRule, textItems) {
    struct Case {
        const char* name;
        int column;
        std::string text;
        bool endOfLine;
        std::string row3, row4;
        int toRow, toColumn;
    };
    const std::string a80(80, 'a');
    // A text longer than the row is wrapped, but only from column 1: 82 characters from column 2
    // leave the dot alone in row 3, fill row 4 and end in row 5. A full row with its line end
    // moves down once, not twice.
    const Case cases[] = {
        {"a full row with its line end", 1, a80, true, a80, "", 4, 1},
        {"a long text from column 1 wraps", 1, a80 + "bc", false, a80, "bc", 4, 3},
        {"a long text from column 2 starts a new line", 2, a80 + "bc", false, ".", a80, 5, 3},
        {"fits up to the last column", 71, "0123456789", false, std::string(70, '.') + "0123456789",
         "", 3, 81},
        {"one too many", 72, "0123456789", false, std::string(71, '.'), "0123456789", 4, 11},
        {"empty text stays", 5, "", false, "....", "", 3, 5},
        {"empty text with line end", 5, "", true, "....", "", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig;
        moveToColumn(rig, c.column);
        console::printString(rig.screen, c.text, c.endOfLine);
        EXPECT_EQ(rig.display.text(3), c.row3);
        EXPECT_EQ(rig.display.text(4), c.row4);
        EXPECT_EQ(rig.screen.cursorRow(), c.toRow);
        EXPECT_EQ(rig.screen.cursorColumn(), c.toColumn);
    }
}

TEST(FitRule, redirectedOutputCountsTheStreamColumn) {
    ConsoleRig rig(80, 25, {.input = false, .output = true});
    console::printNumber(rig.screen, 5);
    EXPECT_EQ(rig.host.writes, 1);
    rig.screen.newLine();
    EXPECT_EQ(rig.host.output, std::string({32, 53, 32, 13, 10}));
    EXPECT_EQ(rig.screen.usedColumns(), 0);
    EXPECT_FALSE(rig.screen.screenUsed());
    EXPECT_EQ(rig.display.putRuns, 0);

    rig.host.output.clear();
    console::printString(rig.screen, std::string(78, 'x'), false);
    console::printNumber(rig.screen, -2.5f);  // five characters do not fit after 78
    console::printString(rig.screen, "ab", true);
    // The minus sign stands where 5 had its leading blank, and the trailing blank stays; "ab" then
    // fits after those five columns.
    EXPECT_EQ(rig.host.output, std::string(78, 'x') + "\r\n-2.5 ab\r\n");
}

// The stream does not wrap, so its column can run past the row's width; an empty text still fits
// there: without a line end it writes nothing, with one it is a single line break.
TEST(FitRule, emptyTextFitsBeyondTheRowOfTheStream) {
    ConsoleRig rig(80, 25, {.input = false, .output = true});
    console::printString(rig.screen, std::string(100, 'x'), false);
    // The checks below need a column beyond 80, so the test stops here without one.
    ASSERT_EQ(rig.screen.usedColumns(), 100);
    console::printString(rig.screen, "", false);
    EXPECT_EQ(rig.host.output, std::string(100, 'x'));
    EXPECT_EQ(rig.screen.usedColumns(), 100);
    console::printString(rig.screen, "", true);
    EXPECT_EQ(rig.host.output, std::string(100, 'x') + "\r\n");
    EXPECT_EQ(rig.screen.usedColumns(), 0);
}

}  // namespace
