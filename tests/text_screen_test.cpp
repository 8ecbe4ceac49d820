/*
 * Checks the text screen by what arrives at an in-memory display and a capturing host. Output
 * takes one of two routes, chosen by the redirection in the run state: to the display, with a
 * cursor, colours and a scrolling window, or to standard output as bytes with a column count of
 * their own. Opening the console adopts the display's size and cursor but draws nothing; the first
 * operation that reaches the screen does the pending work. Two positions recur in the tables: the
 * text window ends one row above the last, and a full row leaves the cursor one column past its
 * width.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/console_rig.h"

namespace {

using fakes::ConsoleRig;

// Puts the screen cursor at row, column the way the dialogue would reach it: from row 1 by line
// ends and blanks.
void moveTo(ConsoleRig& rig, int row, int column) {
    // Clearing brings the cursor to 1,1 from wherever it was, and also wipes the display, so a
    // test fills its marker rows after this call. Row 5, column 81 takes four line ends and 80
    // blanks, which leaves the row full and the wrap still due.
    rig.screen.clearScreen();
    for (int r = 1; r < row; ++r) rig.screen.newLine();
    rig.screen.putText(std::string(static_cast<std::size_t>(column - 1), ' '));
}

// Opening only reads the display. A cursor reported on the last row lies below the text window, so
// it is taken one row higher and a scroll is owed: 25,4 on 25 rows becomes 24,4.
TEST(OpenConsole, takesSizeAndCursorFromTheDisplay) {
    struct Case {
        const char* name;
        platform::DisplayState reported;
        int columns, rows, cursorRow, cursorColumn;
        bool scrollOnFirstUse;
    };
    const Case cases[] = {
        {"80x25", {80, 25, 5, 10, platform::startCursorShape}, 80, 25, 5, 10, false},
        {"40 columns", {40, 25, 1, 1, platform::startCursorShape}, 40, 25, 1, 1, false},
        // The display has fitted its size (AnsiDisplay's query test): taken as it is.
        {"40x50", {40, 50, 3, 7, platform::startCursorShape}, 40, 50, 3, 7, false},
        {"cursor on the last row",
         {80, 25, 25, 4, platform::startCursorShape},
         80,
         25,
         24,
         4,
         true},
        {"80x24", {80, 24, 24, 1, platform::startCursorShape}, 80, 24, 23, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::MemoryDisplay display(c.reported.columns, c.reported.rows);
        display.reported = c.reported;
        // A marker in the row below the window; it has to survive the first use and all the line
        // ends that follow.
        display.fill(c.rows, "last row");
        fakes::CaptureHost host;
        runtime::RunState run;
        console::TextScreen screen(display, host, run);
        ASSERT_TRUE(screen.openConsole());
        EXPECT_EQ(screen.columns(), c.columns);
        EXPECT_EQ(screen.rows(), c.rows);
        EXPECT_EQ(screen.cursorRow(), c.cursorRow);
        EXPECT_EQ(screen.cursorColumn(), c.cursorColumn);
        // The counters only count up, so a sum of zero shows that none of these operations took
        // place.
        EXPECT_EQ(display.scrolls + display.blanks + display.putRuns + display.paletteLoads, 0);
        EXPECT_FALSE(screen.screenUsed());

        // Two writes, so that a palette load or a scroll repeated on the second one would show in
        // the counts below.
        screen.putText("x");
        screen.putText("y");
        EXPECT_TRUE(screen.screenUsed());
        EXPECT_EQ(display.paletteLoads, 1);
        EXPECT_EQ(display.scrolls, c.scrollOnFirstUse ? 1 : 0);
        EXPECT_EQ(display.cell(c.cursorRow, c.cursorColumn).code, 'x');
        EXPECT_EQ(display.cell(c.cursorRow, c.cursorColumn).attribute, 7);  // light grey on black

        // The text window ends above the last row: line ends stop there and leave that row alone.
        for (int i = 0; i < c.rows; ++i) screen.newLine();
        // As many line ends as there are rows reach the window's bottom from any starting row; on
        // 25 rows the cursor then stays on 24.
        EXPECT_EQ(screen.cursorRow(), c.rows - 1);
        EXPECT_EQ(display.text(c.rows), "last row");
    }
}

// With the cursor found on the last row, the first operation that reaches the screen scrolls the
// window once, before it acts and in the colours of the start, and loads the palette once; what
// goes to standard output or nowhere, and what changes nothing, is no use of the screen.
TEST(FirstScreenUse, scrollsOnceBeforeTheFirstOperationThatReachesTheScreen) {
    struct Case {
        const char* name;
        fakes::Redirection redirected;
        // A plain function pointer: the lambdas in the table capture nothing and work only on the
        // screen they are given.
        void (*operation)(console::TextScreen&);
        bool used;
        int scrolls;  // the one of the first use, and one more for a line end on windowBottom
    };
    const Case cases[] = {
        {"clear", {}, [](console::TextScreen& s) { s.clearScreen(); }, true, 1},
        {"colour", {}, [](console::TextScreen& s) { s.setForeground(14); }, true, 1},
        {"colour with output redirected",
         {.input = false, .output = true},
         [](console::TextScreen& s) { s.setForeground(14); },
         true,
         1},
        {"character", {}, [](console::TextScreen& s) { s.putChar('x'); }, true, 1},
        {"bell", {}, [](console::TextScreen& s) { s.putChar(7); }, true, 1},
        {"line end", {}, [](console::TextScreen& s) { s.newLine(); }, true, 2},
        {"empty text", {}, [](console::TextScreen& s) { s.putText(""); }, false, 0},
        {"character to standard output",
         {.input = false, .output = true},
         [](console::TextScreen& s) {
             s.putText("x\t");
             s.newLine();
         },
         false,
         0},
        {"echo with both redirected",
         {.input = true, .output = true},
         [](console::TextScreen& s) {
             // Line input marks the text as the echo of typed input. With both streams redirected
             // neither the echo nor its line end reaches the display. The mark is taken off again
             // because the operation runs twice.
             s.setLineInput(true);
             s.putText("x");
             s.newLine();
             s.setLineInput(false);
         },
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::MemoryDisplay display;
        // The cursor has to be placed before openConsole, which reads it there. Row 25 is below
        // the window, so each case starts with a scroll owed.
        display.reported->cursorRow = 25;
        display.reported->cursorColumn = 6;
        display.fill(24, "row 24");
        display.fill(25, "last row");
        fakes::CaptureHost host;
        runtime::RunState run;
        console::TextScreen screen(display, host, run);
        ASSERT_TRUE(screen.openConsole());
        // Set before the operation runs, since this decides whether its output goes to the display
        // or to the host.
        run.setRedirection(c.redirected);

        c.operation(screen);
        EXPECT_EQ(screen.screenUsed(), c.used);
        EXPECT_EQ(display.scrolls, c.scrolls);
        EXPECT_EQ(display.paletteLoads, c.used ? 1 : 0);
        // The first use also hides the terminal's cursor; an operation that does not reach the
        // screen leaves it visible.
        EXPECT_EQ(display.cursorVisible, !c.used);
        // Clearing covers the whole display, row 25 included, while the scrolls stay inside the
        // window. The name is compared as a std::string because comparing two char pointers would
        // compare addresses.
        EXPECT_EQ(display.text(25), c.name == std::string("clear") ? "" : "last row");
        if (c.name != std::string("clear")) {
            // Each scroll lifts the marker by one row: it is on 23 after the first use, on 22 when
            // a line end adds its own scroll, and still on 24 when the screen was not used.
            EXPECT_EQ(display.text(24 - c.scrolls), "row 24") << display.dump();
        }
        // A colour chosen by the first use applies after its scroll, not to the row it brings in.
        EXPECT_EQ(display.cell(24, 1).attribute, 7);

        c.operation(screen);  // only once
        // Only the palette is compared after the second call, because another line end on the
        // bottom row rightly scrolls again.
        EXPECT_EQ(display.paletteLoads, c.used ? 1 : 0);
    }
}

// A display that cannot tell its size, or one below the fit rule's rows (the displays fit
// smaller hosts to it themselves), fails.
TEST(OpenConsole, failsWhenTheDisplayCannotTellOrIsTooSmall) {
    // Zero stands for a display that reports nothing at all; the other value is one row short of
    // the minimum, the nearest size that must be refused.
    for (const int rows : {0, platform::pc::minimumRows - 1}) {
        fakes::MemoryDisplay display;
        if (rows == 0) {
            display.reported.reset();
        } else {
            display.reported->rows = rows;
        }
        fakes::CaptureHost host;
        runtime::RunState run;
        console::TextScreen screen(display, host, run);
        EXPECT_FALSE(screen.openConsole()) << rows;
    }
}

// The clear uses the colour in force, not that of the old text, and includes row 25, which line
// ends do not touch.
TEST(ClearScreen, blanksEveryRowInTheCurrentAttribute) {
    ConsoleRig rig;
    for (int row = 1; row <= 25; ++row) rig.display.fill(row, "old text");
    // Moves the cursor off its starting place, so that its return to 1,1 can be seen.
    rig.screen.putText("abc");
    rig.screen.setForeground(14);
    const int blanksBefore = rig.display.blanks;
    rig.screen.clearScreen();
    for (int row = 1; row <= 25; ++row) EXPECT_TRUE(rig.display.rowIsBlank(row, 14)) << row;
    EXPECT_EQ(rig.display.blanks, blanksBefore + 1);  // in one, for a terminal to erase at once
    EXPECT_EQ(rig.screen.cursorRow(), 1);
    EXPECT_EQ(rig.screen.cursorColumn(), 1);
    EXPECT_TRUE(rig.host.output.empty());
}

// Numbers 0 to 15 are the attribute itself; 16 to 31 are the same colours with 128 added, so 16
// gives 128 and 31 gives 128 + 15 = 143. Both sides of that range, -1 and 32, raise error 5.
TEST(SetForeground, coloursWhatIsWrittenNextOrRaisesError5) {
    struct Case {
        std::int16_t n;
        int attribute;  // -1: error 5
    };
    const Case cases[] = {{0, 0},    {7, 7},    {14, 14}, {15, 15},
                          {16, 128}, {31, 143}, {32, -1}, {-1, -1}};
    // The attribute of a character written now.
    auto written = [](ConsoleRig& rig) {
        // The clear brings the cursor home, so the character is sure to be in cell 1,1, where its
        // attribute is read.
        rig.screen.clearScreen();
        rig.screen.putChar('x');
        return static_cast<int>(rig.display.cell(1, 1).attribute);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ConsoleRig rig;
        // A colour that is not in the table: if a call had no effect, or a refused one changed the
        // colour, the attribute read later would differ.
        rig.screen.setForeground(3);
        if (c.attribute < 0) {
            try {
                rig.screen.setForeground(c.n);
                // Records the failure without leaving the test, so the check that the old colour
                // survived still runs.
                ADD_FAILURE() << "no error";
            } catch (const runtime::ProgramEnd& end) {
                EXPECT_EQ(end.kind, runtime::EndKind::runtimeError);
                EXPECT_EQ(end.code, 5);
            }
            EXPECT_EQ(written(rig), 3);
        } else {
            rig.screen.setForeground(c.n);
            EXPECT_EQ(written(rig), c.attribute);
        }
    }
}

// Each control code starts from a known place, and the table gives where the cursor must end up.
// Codes 8, 0 and 27 are no controls here: they draw a glyph and advance one column.
TEST(PutChar, controlTable) {
    struct Case {
        const char* name;
        int row, column;  // where the cursor stands first
        std::uint8_t code;
        int toRow, toColumn;
    };
    // Tab stops are 8 columns apart: 1, 9, 17 and so on. From 75 the next one is 81, which leaves
    // the row full; from 81 the pending wrap is made first, so the tab runs from column 1 of row 6
    // to 9. Right and left cross row ends but stop at the window's corners: 24,80 and 1,1 stay
    // where they are.
    const Case cases[] = {
        {"bell", 5, 10, 7, 5, 10},
        {"tab from 1", 5, 1, 9, 5, 9},
        {"tab from 9", 5, 9, 9, 5, 17},
        {"tab from 12", 5, 12, 9, 5, 17},
        {"tab to the last stop", 5, 75, 9, 5, 81},
        {"tab from a full line", 5, 81, 9, 6, 9},
        {"line feed", 5, 10, 10, 6, 1},
        {"carriage return", 5, 10, 13, 6, 1},
        {"home", 5, 10, 11, 1, 1},
        {"form feed clears", 5, 10, 12, 1, 1},
        {"right", 5, 10, 28, 5, 11},
        {"right from the last column", 5, 80, 28, 6, 1},
        {"right on the window's bottom row", 24, 80, 28, 24, 80},
        {"left", 5, 10, 29, 5, 9},
        {"left from column 1", 5, 1, 29, 4, 80},
        {"left at the window's top", 1, 1, 29, 1, 1},
        {"up", 5, 10, 30, 4, 10},
        {"up at the top", 1, 10, 30, 1, 10},
        {"down", 5, 10, 31, 6, 10},
        {"down at the bottom", 24, 10, 31, 24, 10},
        {"backspace shows its glyph", 5, 10, 8, 5, 11},
        {"code 0 shows its glyph", 5, 10, 0, 5, 11},
        {"code 27 shows its glyph", 5, 10, 27, 5, 11},
        {"code 127 is printable", 5, 10, 127, 5, 11},
        {"code 255 is printable", 5, 10, 255, 5, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig;
        moveTo(rig, c.row, c.column);
        // Filled after moveTo, whose clear would erase it. No case starts on row 12, so the marker
        // disappears only if the code clears the screen.
        rig.display.fill(12, "row twelve");
        // Counted as a difference, so that only bells rung by this one code matter.
        const int bells = rig.display.bells;
        rig.screen.putChar(c.code);
        EXPECT_EQ(rig.screen.cursorRow(), c.toRow);
        EXPECT_EQ(rig.screen.cursorColumn(), c.toColumn);
        EXPECT_EQ(rig.display.bells - bells, c.code == 7 ? 1 : 0);
        EXPECT_EQ(rig.display.text(12).empty(), c.code == 12);
        // The word in the case's name selects the codes whose cell is read back; cases for the
        // printable codes check the cursor alone.
        if (std::string_view(c.name).find("glyph") != std::string_view::npos) {
            EXPECT_EQ(rig.display.cell(c.row, c.column).code, c.code);
        }
    }
}

TEST(PutChar, tabWritesBlanksOnThe40ColumnScreen) {
    ConsoleRig rig(40, 25);
    moveTo(rig, 3, 35);
    rig.screen.putChar(9);
    // The stop after 33 is 41, one past this width, so the tab fills row 3 and the wrap waits for
    // the next character.
    EXPECT_EQ(rig.screen.cursorColumn(), 41);
    rig.screen.putChar('x');
    EXPECT_EQ(rig.display.cell(4, 1).code, 'x');
}

// A full row does not wrap by itself: the cursor rests on column 81 until another character needs
// a place. Wrapping at once would leave an empty row whenever a line end follows exactly 80
// characters.
TEST(PutText, fullRowWrapsBeforeTheNextCharacter) {
    ConsoleRig rig;
    rig.screen.clearScreen();
    rig.screen.putText(std::string(80, 'a'));
    EXPECT_EQ(rig.screen.cursorRow(), 1);
    EXPECT_EQ(rig.screen.cursorColumn(), 81);
    rig.screen.putText("b");
    EXPECT_EQ(rig.display.text(1), std::string(80, 'a'));
    EXPECT_EQ(rig.display.text(2), "b");
    EXPECT_EQ(rig.screen.cursorColumn(), 2);
}

TEST(PutText, printableRunsGoToTheDisplayOnePerRow) {
    ConsoleRig rig;
    rig.screen.clearScreen();
    // Forgets whatever was drawn before, so the list compared below holds only the three writes
    // that follow.
    rig.display.runs.clear();
    rig.screen.putText("Gradi di arco");
    rig.screen.putText(std::string(75, 'x'));  // columns 14 to 80 and 1 to 8 of the next row
    rig.screen.putText("a\tb");
    using Run = fakes::MemoryDisplay::Run;
    // The first text takes columns 1 to 13, so 67 of the 75 x fit on row 1 and 8 go to row 2. The
    // tab after "a" runs from column 10 to 17 and is drawn as a run of 7 blanks, separate from the
    // letters around it.
    const std::vector<Run> expected = {{1, 1, "Gradi di arco"},     {1, 14, std::string(67, 'x')},
                                       {2, 1, std::string(8, 'x')}, {2, 9, "a"},
                                       {2, 10, "       "},          {2, 17, "b"}};
    EXPECT_EQ(rig.display.runs, expected);
}

TEST(NewLine, scrollsTheWindowAndLeavesTheLastRowAlone) {
    ConsoleRig rig;
    moveTo(rig, 24, 1);
    // An attribute other than the current one, so a scroll that recoloured the last row would be
    // noticed even if its text survived.
    rig.display.fill(25, "last row", 3);
    for (int row = 1; row <= 24; ++row) rig.display.fill(row, "row " + std::to_string(row));
    // Changed just before the line end, so that the row brought in shows it is blanked in the
    // current colour and not in that of the rows above.
    rig.screen.setForeground(14);
    rig.screen.newLine();
    for (int row = 1; row <= 23; ++row)
        EXPECT_EQ(rig.display.text(row), "row " + std::to_string(row + 1));
    EXPECT_TRUE(rig.display.rowIsBlank(24, 14));
    EXPECT_EQ(rig.display.text(25), "last row");
    EXPECT_EQ(rig.display.cell(25, 1).attribute, 3);
    EXPECT_EQ(rig.screen.cursorRow(), 24);
    EXPECT_EQ(rig.screen.cursorColumn(), 1);
}

TEST(TerminalCursor, hiddenWhileDrawingAndGivenBackAtTheEnd) {
    ConsoleRig rig;
    EXPECT_TRUE(rig.display.cursorVisible);
    rig.screen.restoreConsole();  // the screen was never used: nothing happens
    EXPECT_EQ(rig.display.showCursors, 0);

    // The shape is picked up when the console is opened, so the reported value is changed first
    // and the console opened again; restoring must give back this shape.
    rig.display.reported->cursorShape = 0x0D0E;
    rig.screen.openConsole();
    rig.screen.putText("abc");
    EXPECT_FALSE(rig.display.cursorVisible);
    rig.screen.restoreConsole();
    EXPECT_TRUE(rig.display.cursorVisible);
    EXPECT_EQ(rig.display.cursorRow, 1);
    // Three characters from column 1 leave the cursor on column 4, the place the next one would
    // take.
    EXPECT_EQ(rig.display.cursorColumn, 4);
    EXPECT_EQ(rig.display.cursorShape, 0x0D0E);
}

// Bytes written through wrap where the screen's cursor, which follows only their line ends, does
// not: the end gives the cursor back where they left it.
TEST(TerminalCursor, givenBackWhereBytesWrittenThroughEnded) {
    ConsoleRig rig;
    rig.screen.openConsole();
    rig.screen.putText("abc");
    // From column 4, 77 of the 80 bytes fill row 1 and the other 3 wrap, so the terminal's cursor
    // ends at 2,4. The screen's own cursor knows nothing of that wrap.
    rig.display.writeThrough(1, 4, std::string(80, 'x'));
    rig.screen.restoreConsole();
    EXPECT_TRUE(rig.display.cursorVisible);
    EXPECT_EQ(rig.display.cursorRow, 2);
    EXPECT_EQ(rig.display.cursorColumn, 4);
}

// Redirected text becomes bytes and leaves the display alone. The stream counts its own columns:
// they are not bounded by the row's width, and tab stops are reckoned from them.
TEST(ByteStream, redirectedOutputGoesToStandardOutputOnly) {
    struct Case {
        const char* name;
        // The text with code 0 is built with an explicit length in the table, since a plain
        // literal would end at the zero.
        std::string text;
        std::string bytes;
        int usedColumns;  // the stream's, past the row's width too
    };
    // With 8 or 11 columns used, a tab leads to 16. Line ends, home and form feed set the count
    // back to 0, while the other controls count one column each. The literal after \x0b is split
    // because the c and d that follow would be read as more hex digits.
    const Case cases[] = {
        {"printable", "ab", "ab", 2},
        {"code 0 dropped", std::string("a\0b", 3), "ab", 2},
        {"line feed and return are CR LF", "a\nb\r", "a\r\nb\r\n", 0},
        {"tab stops", "\t", "\t", 8},
        {"tab from 9", "12345678\t", "12345678\t", 16},
        {"tab from 12", "12345678abc\t", "12345678abc\t", 16},
        {"home and form feed",
         "ab\x0b"
         "cd\x0c",
         "ab\x0b"
         "cd\x0c",
         0},
        {"controls are bytes", "\x07\x1c\x08", "\x07\x1c\x08", 3},
        {"no wrap", std::string(100, 'x'), std::string(100, 'x'), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig(80, 25, {.input = false, .output = true});
        rig.screen.putText(c.text);
        EXPECT_EQ(rig.host.output, c.bytes);
        // The whole text goes out in a single write, even where codes are dropped or a line end
        // becomes two bytes.
        EXPECT_EQ(rig.host.writes, 1);
        EXPECT_EQ(rig.screen.usedColumns(), c.usedColumns);
        EXPECT_FALSE(rig.screen.screenUsed());
        EXPECT_EQ(rig.display.putRuns + rig.display.bells, 0);
    }
}

// Colour and clear belong to the screen whatever the redirection and add no bytes to the stream.
// The line end does the reverse: it is the only output, and the cursor stays on row 1.
TEST(ByteStream, clearAndColourStillActOnTheScreen) {
    ConsoleRig rig(80, 25, {.input = true, .output = true});
    rig.screen.setForeground(14);
    rig.screen.clearScreen();
    EXPECT_TRUE(rig.display.rowIsBlank(25, 14));
    rig.screen.newLine();
    EXPECT_EQ(rig.host.output, "\r\n");
    EXPECT_EQ(rig.screen.cursorRow(), 1);
}

// The line end after an accepted line goes where the text goes, and to the screen as well where
// that showed the echo; a line terminal has ended the line itself.
TEST(EndInputLine, endsTheLineWhereTheTextAndTheEchoWent) {
    struct Case {
        const char* name;
        fakes::Redirection redirected;
        const char* stream;
        // Row 2 means that the line end reached the screen, row 1 that it did not.
        int cursorRow;
    };
    // With only the output redirected the line ends in both places, as the typed echo was on the
    // screen. With both redirected there was no such echo, so only the stream gets it. A line
    // terminal needs nothing unless its input is redirected; then nobody typed the line end and
    // the stream must supply it.
    const Case cases[] = {
        {"the terminal", {}, "", 2},
        {"output redirected", {.input = false, .output = true}, "\r\n", 2},
        {"both redirected", {.input = true, .output = true}, "\r\n", 1},
        {"input redirected", {.input = true, .output = false}, "", 2},
        {"line terminal", {.lineTerminal = true}, "", 1},
        {"line terminal, input redirected", {.input = true, .lineTerminal = true}, "\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig(80, 25, c.redirected);
        // Starts each case at 1,1, so that a cursor on row 2 can only come from endInputLine.
        rig.screen.clearScreen();
        rig.screen.endInputLine();
        EXPECT_EQ(rig.host.output, c.stream);
        EXPECT_EQ(rig.screen.cursorRow(), c.cursorRow);
        EXPECT_EQ(rig.screen.cursorColumn(), 1);
    }
}

// From a full row the step goes from 81 back to 80, the last real column. Column 1 leads to the
// end of the row above, except at 1,1, where the cursor stays.
TEST(StepCursorLeft, staysInsideTheTextWindow) {
    struct Case {
        int row, column, toRow, toColumn;
    };
    const Case cases[] = {
        {5, 10, 5, 9}, {5, 1, 4, 80}, {5, 81, 5, 80}, {1, 1, 1, 1}, {1, 81, 1, 80}};
    for (const Case& c : cases) {
        ConsoleRig rig;
        moveTo(rig, c.row, c.column);
        rig.screen.stepCursorLeft();
        EXPECT_EQ(rig.screen.cursorRow(), c.toRow) << c.row << "," << c.column;
        EXPECT_EQ(rig.screen.cursorColumn(), c.toColumn) << c.row << "," << c.column;
    }
}

TEST(KeyLine, clearScreenDrawsTheShownKeyLineAgain) {
    ConsoleRig rig(40, 25);
    rig.screen.clearScreen();
    rig.screen.toggleKeyLine();
    // Five fields of 8 columns fill the 40-column row. fullText keeps the trailing blanks, which
    // text leaves out.
    EXPECT_EQ(rig.display.fullText(25), "1       2       3       4       5       ");
    rig.screen.setForeground(14);
    // The clear blanks row 25 along with the rest, so the key line has to be drawn anew, now in
    // colour 14.
    rig.screen.clearScreen();
    EXPECT_EQ(rig.display.text(25), "1       2       3       4       5");
    EXPECT_EQ(rig.display.cell(25, 1).attribute, 14);
    // Giving the console back takes the key line away and leaves its row blank in the current
    // colour.
    rig.screen.restoreConsole();
    EXPECT_TRUE(rig.display.rowIsBlank(25, 14));
    rig.screen.clearScreen();  // the key line is no longer shown: nothing draws it again
    EXPECT_TRUE(rig.display.rowIsBlank(25, 14));
}

}  // namespace
