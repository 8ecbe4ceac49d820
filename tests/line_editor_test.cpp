/*
 * Runs the line editor on a simulated console and checks the returned line, the display, the
 * cursor, the bells and the output stream. A test queues its whole script of keys or redirected
 * bytes first, then calls editLine, which returns at Enter or throws runtime::ProgramEnd on a
 * break or at the end of input. What the screen shows in the middle of a line is caught by an
 * onRead hook on the keyboard. Keys queued without a pause() between them count as type-ahead and
 * are handled in batches, so the place of a pause often decides the result.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "console/text_screen.h"
#include "fakes/console_rig.h"
#include "support/console_probe.h"

namespace {

using fakes::ConsoleRig;
using platform::KeyPress;

constexpr KeyPress enter = KeyPress::typed(13);
constexpr KeyPress backspace = KeyPress::typed(8);
constexpr KeyPress tab = KeyPress::typed(9);
constexpr KeyPress esc = KeyPress::typed(27);
// Ctrl with a letter arrives as the character numbered by the letter's place in the alphabet: T is
// 20, C is 3 and U is 21.
constexpr KeyPress ctrlT = KeyPress::typed(20);
constexpr KeyPress ctrlC = KeyPress::typed(3);
constexpr KeyPress ctrlU = KeyPress::typed(21);
constexpr KeyPress home = KeyPress::extendedKey(71);
constexpr KeyPress end = KeyPress::extendedKey(79);
constexpr KeyPress left = KeyPress::extendedKey(75);
constexpr KeyPress right = KeyPress::extendedKey(77);
constexpr KeyPress ins = KeyPress::extendedKey(82);
constexpr KeyPress del = KeyPress::extendedKey(83);
// Up has no editing function and rings, which makes it the sample for keys that must leave the
// line and the insert mode alone.
constexpr KeyPress up = KeyPress::extendedKey(72);
constexpr KeyPress wordLeft = KeyPress::extendedKey(115);
constexpr KeyPress wordRight = KeyPress::extendedKey(116);

// Clears the screen, writes prompt at row 1 and runs the editor on the scripted keys.
std::string editAfter(ConsoleRig& rig, std::string_view prompt) {
    // The keys must be queued before this is called, Enter or another ending included, since
    // editLine runs through them before it returns.
    rig.screen.clearScreen();
    rig.screen.putText(prompt);
    return std::string(rig.editor.editLine());
}

// The bells rung: the display's while standard output is the terminal, else BEL bytes of the
// output stream.
int bells(const ConsoleRig& rig) {
    // Adding the two counts works for either routing. A test that cares where a bell went checks
    // rig.display.bells as well.
    return rig.display.bells +
           static_cast<int>(std::count(rig.host.output.begin(), rig.host.output.end(), '\a'));
}

TEST(LineEditor, typedLines) {
    struct Case {
        const char* name;
        std::vector<KeyPress> keys;
        std::string line;
        // Kept apart from line because the two can differ: Right at the end stores a blank, giving
        // the line "12 " while the row shows "12".
        std::string row1;  // after the prompt "? "
    };
    auto typed = [](std::string_view text) {
        std::vector<KeyPress> keys;
        for (char c : text) keys.push_back(KeyPress::typed(static_cast<std::uint8_t>(c)));
        return keys;
    };
    auto join = [](std::initializer_list<std::vector<KeyPress>> parts) {
        std::vector<KeyPress> keys;
        for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
        return keys;
    };
    // A tab types blanks up to the next multiple of 8: from 3 it types five, from 8 it types
    // eight. In overwrite mode those blanks replace characters, so a tab at the start of
    // "abcdefghij" leaves only "ij" after eight blanks. Literals such as "1\xfd" "2" are split
    // because the hex escape would otherwise take the 2 as a further digit.
    const Case cases[] = {
        {"empty line", {}, "", ""},
        {"digits", typed("12"), "12", "12"},
        {"backspace", join({typed("123"), {backspace}}), "12", "12"},
        {"backspace at the start takes the first character",
         join({typed("abc"), {home, backspace}}), "bc", "bc"},
        {"backspace on an empty line", {backspace}, "", ""},
        {"right at the end types a blank", join({typed("12"), {right}}), "12 ", "12"},
        {"overwrite", join({typed("abcd"), {left, left}, typed("X")}), "abXd", "abXd"},
        {"insert", join({typed("abcd"), {left, left, ins}, typed("XY")}), "abXYcd", "abXYcd"},
        {"delete", join({typed("abcd"), {home, del}}), "bcd", "bcd"},
        {"erase to end", join({typed("abcd"), {left, left, KeyPress::typed(5)}}), "ab", "ab"},
        {"esc", join({typed("abc"), {esc}}), "", ""},
        {"ctrl-u", join({typed("abc"), {ctrlU}, typed("9")}), "9", "9"},
        {"tab from 3", join({typed("abc"), {tab}, typed("x")}), "abc     x", "abc     x"},
        {"tab from 8", join({typed("abcdefgh"), {tab}, typed("x")}), "abcdefgh        x",
         "abcdefgh        x"},
        {"tab in overwrite mode", join({typed("abcdefghij"), {home, tab}}), "        ij",
         "        ij"},
        {"home and end", join({typed("bc"), {home, ins}, typed("a"), {end}, typed("d")}), "abcd",
         "abcd"},
        {"ctrl-j does nothing", join({typed("1"), {KeyPress::typed(10)}, typed("2")}), "12", "12"},
        {"control characters are stored", typed("\x01\x04\x0f\x1a"), "\x01\x04\x0f\x1a",
         "\x01\x04\x0f\x1a"},
        {"character 253 is dropped",
         typed("1\xfd"
               "2"),
         "12", "12"},
        {"up is a bell", join({typed("1"), {up}, typed("2")}), "12", "12"},
        {"function keys do nothing", join({typed("1"), {KeyPress::extendedKey(59)}}), "1", "1"},
        {"unlisted extended keys do nothing", join({typed("1"), {KeyPress::extendedKey(200)}}), "1",
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so bells, screen contents and insert mode start afresh.
        ConsoleRig rig;
        for (KeyPress key : c.keys) rig.keyboard.press(key);
        rig.keyboard.press(enter);
        EXPECT_EQ(editAfter(rig, "? "), c.line);
        // Compares one cell beyond the text, which catches leftovers: after "123" and Backspace
        // the first five cells must read "? 12 ", so the cell of the 3 has to be blanked.
        EXPECT_EQ(rig.display.fullText(1).substr(0, 2 + c.row1.size() + 1), "? " + c.row1 + " ")
            << rig.display.dump();
        // editLine leaves the cursor on the line's row; going to the next row is up to the caller.
        EXPECT_EQ(rig.screen.cursorRow(), 1);
        EXPECT_FALSE(rig.display.cursorVisible);
        // The one case that rings is picked by its name, so renaming it in the table means
        // changing this string as well. Backspace on an empty line, for example, must stay silent.
        EXPECT_EQ(bells(rig), std::string_view(c.name) == "up is a bell" ? 1 : 0);
        EXPECT_EQ(rig.host.output, "");  // on the terminal the bell is the display's
    }
}

TEST(LineEditor, cursorFollowsTheLine) {
    ConsoleRig rig;
    rig.keyboard.type("abcdef").press(left).press(left);
    int column = 0;
    // Runs at every read and overwrites column, so what remains is the position at the last read,
    // the one for Enter. The letters take columns 3 to 8, the cursor stands at 9 after them, and
    // two Lefts bring it to 7.
    rig.keyboard.onRead = [&] { column = rig.display.cursorColumn; };
    rig.keyboard.press(enter);
    editAfter(rig, "? ");
    EXPECT_EQ(column, 7);                     // on the "e", as it waited for Enter
    EXPECT_EQ(rig.screen.cursorColumn(), 7);  // Enter leaves the cursor where it was
}

TEST(LineEditor, limitOf255Characters) {
    ConsoleRig rig;
    // Batches hold up to 16 characters, and 255 is 15 batches and 15 more. Without the first pause
    // the "2" would join those 15, make 256 and take them all with it. On its own, only the "2" is
    // refused, with one bell; the second bell comes from the "4" in insert mode.
    rig.keyboard.type(std::string(255, '1')).pause().type("2").pause();
    // With the cursor inside the full line, overwriting still works and inserting rings.
    rig.keyboard.press(home).type("3").pause().press(ins).type("4").press(enter);
    const std::string line = editAfter(rig, "");
    EXPECT_EQ(line, "3" + std::string(254, '1'));
    EXPECT_EQ(bells(rig), 2);
    EXPECT_EQ(rig.display.text(4), std::string(15, '1'));  // 80 + 80 + 80 + 15 cells
    EXPECT_EQ(rig.display.text(1).substr(0, 2), "31");
}

TEST(LineEditor, batchOver255DropsTheWholeBatch) {
    ConsoleRig rig;
    // Ten digits meet room for five, and none of them is kept. The pause matters: the last batch
    // of the 250 holds ten letters, and six digits joining it would reach 256 and have the letters
    // refused too.
    rig.keyboard.type(std::string(250, 'a')).pause().type("0123456789").press(enter);
    EXPECT_EQ(editAfter(rig, ""), std::string(250, 'a'));
    EXPECT_EQ(bells(rig), 1);

    ConsoleRig tabbed;  // a tab's blanks obey the same limit: 6 would make 256
    tabbed.keyboard.type(std::string(250, 'a')).pause().press(tab).press(enter);
    EXPECT_EQ(editAfter(tabbed, ""), std::string(250, 'a'));
    EXPECT_EQ(bells(tabbed), 1);
}

TEST(LineEditor, typeAheadIsOneRedisplay) {
    ConsoleRig rig;
    rig.keyboard.type("12345").press(enter);
    rig.screen.clearScreen();
    // Cleared after clearScreen, so that only what the editor itself draws is counted.
    rig.display.runs.clear();
    rig.editor.editLine();
    ASSERT_EQ(rig.display.runs.size(), 1u);
    EXPECT_EQ(rig.display.runs[0].bytes, "12345");

    ConsoleRig slow;
    // A pause after each key lets the editor redraw each time, giving five runs where the
    // type-ahead above gave one.
    for (char c : std::string("12345")) slow.keyboard.type(std::string(1, c)).pause();
    slow.keyboard.press(enter);
    slow.screen.clearScreen();
    slow.display.runs.clear();
    slow.editor.editLine();
    EXPECT_EQ(slow.display.runs.size(), 5u);

    // At most 16 characters gather.
    ConsoleRig burst;
    burst.keyboard.type(std::string(20, 'x')).press(enter);
    burst.screen.clearScreen();
    burst.display.runs.clear();
    burst.editor.editLine();
    // 20 characters make a batch of 16 and one of 4. The assertion is fatal because runs[0] is
    // read next.
    ASSERT_EQ(burst.display.runs.size(), 2u);
    EXPECT_EQ(burst.display.runs[0].bytes, std::string(16, 'x'));
}

TEST(LineEditor, redisplayStartsAtTheFirstChange) {
    ConsoleRig rig;
    // The two Lefts put the cursor on the "e", at column 7 after the prompt. Del then has to
    // redraw only from there: "f" moves to column 7 and a blank covers its old place at 8.
    rig.keyboard.type("abcdef").pause().press(left).press(left).pause().press(del).press(enter);
    using Run = fakes::MemoryDisplay::Run;
    std::vector<Run> runs;
    rig.keyboard.onRead = [&] {
        // remaining() still counts the key about to be read, so 2 means Del and Enter are left,
        // and 1 means Del has been handled. Copying the runs at that point keeps anything drawn at
        // Enter out of the comparison.
        if (rig.keyboard.remaining() == 2) rig.display.runs.clear();  // before Del
        if (rig.keyboard.remaining() == 1) runs = rig.display.runs;   // before Enter
    };
    editAfter(rig, "? ");
    EXPECT_EQ(runs, (std::vector<Run>{{1, 7, "f"}, {1, 8, " "}}));
    EXPECT_EQ(rig.display.text(1), "? abcdf");
}

TEST(LineEditor, insertModeAndTheKeysThatEndIt) {
    struct Case {
        const char* name;
        KeyPress key;
        // Whether insert mode is still on after the key. Ctrl-J ends it although it changes
        // nothing in the line, while keys that ring and function keys keep it.
        bool stillInserting;
    };
    const Case cases[] = {
        {"home", home, false},
        {"end", end, false},
        {"word left", wordLeft, false},
        {"word right", wordRight, false},
        {"left", left, false},
        {"right", right, false},
        {"esc", esc, false},
        {"ctrl-e", KeyPress::typed(5), false},
        {"backspace", backspace, true},
        {"delete", del, true},
        {"tab", tab, true},
        {"ctrl-t", ctrlT, true},
        {"ctrl-u", ctrlU, false},
        {"ctrl-j", KeyPress::typed(10), false},
        {"up rings and leaves the mode alone", up, true},
        {"ctrl-g rings and leaves the mode alone", KeyPress::typed(7), true},
        {"a function key leaves the mode alone", KeyPress::extendedKey(59), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig;
        // The Lefts come before Ins because Left itself ends insert mode. They put the cursor on
        // the "c", inside the line, so that moves and deletions have something to act on.
        rig.keyboard.type("ab cd").press(left).press(left).press(ins).press(c.key).press(enter);
        editAfter(rig, "");
        // The shape shown while it waited for Enter.
        EXPECT_EQ(rig.display.cursorShape,
                  c.stillInserting ? platform::lowerHalfCursor : platform::underlineCursor);
    }
    ConsoleRig rig;  // every input starts in overwrite mode
    // The first Enter ends an input that is still inserting. The second input gets nothing but
    // Enter, so the shape seen afterwards is the one it started with.
    rig.keyboard.press(ins).press(enter).press(enter);
    editAfter(rig, "");
    rig.editor.editLine();
    EXPECT_EQ(rig.display.cursorShape, platform::underlineCursor);
}

TEST(LineEditor, wordMoves) {
    struct Case {
        KeyPress key;
        int presses;
        // Offset in the line: the words start at 0, 4 and 8, and 10 is the end. The comma and the
        // blanks all separate words, so one move passes over the whole gap. A fourth move left
        // stays at 0.
        std::size_t cursor;
    };
    // "ab, cd  ef" with the cursor at its end, or at its start for the moves right.
    const Case cases[] = {
        {wordLeft, 1, 8},  {wordLeft, 2, 4},  {wordLeft, 3, 0},   {wordLeft, 4, 0},
        {wordRight, 1, 4}, {wordRight, 2, 8}, {wordRight, 3, 10},
    };
    for (const Case& c : cases) {
        ConsoleRig rig;
        rig.keyboard.type("ab, cd  ef");
        if (c.key == wordRight) rig.keyboard.press(home);
        for (int i = 0; i < c.presses; ++i) rig.keyboard.press(c.key);
        // The "#" marks where the cursor ended up. Overwrite mode puts it over the character
        // there, so two moves right give "ab, cd  #f"; at the end of the line it is appended.
        rig.keyboard.type("#").press(enter);
        std::string expected = "ab, cd  ef";
        if (c.cursor < expected.size()) {
            expected[c.cursor] = '#';
        } else {
            expected += '#';
        }
        EXPECT_EQ(editAfter(rig, ""), expected) << c.presses;
    }
}

TEST(LineEditor, lineAcrossTheRowEdge) {
    ConsoleRig rig;
    int row = 0, column = 0;
    rig.keyboard.type("0123456789abcde").pause();
    rig.keyboard.onRead = [&] {
        row = rig.display.cursorRow;
        column = rig.display.cursorColumn;
    };
    // Ten digits fill columns 71 to 80 and the letters go to row 2, leaving the cursor at column
    // 6. Five Lefts reach column 1 and the sixth crosses to the row above.
    for (int i = 0; i < 6; ++i) rig.keyboard.press(left);
    rig.keyboard.press(enter);
    const std::string prompt(70, '>');
    EXPECT_EQ(editAfter(rig, prompt), "0123456789abcde");
    EXPECT_EQ(rig.display.text(1), prompt + "0123456789");
    EXPECT_EQ(rig.display.text(2), "abcde");
    EXPECT_EQ(row, 1);  // Left from column 1 went to the last column of the row above
    EXPECT_EQ(column, 80);
    EXPECT_EQ(rig.screen.cursorRow(), 1);
}

TEST(LineEditor, lineEndingAtTheRightEdge) {
    ConsoleRig rig;
    rig.keyboard.type("0123456789").press(enter);
    editAfter(rig, std::string(70, '>'));
    // The tenth digit lands in column 80 and the cursor goes straight to the start of the next
    // row, without waiting for another character.
    EXPECT_EQ(rig.screen.cursorRow(), 2);
    EXPECT_EQ(rig.screen.cursorColumn(), 1);

    ConsoleRig full;  // the prompt itself fills the row: typing starts on the next one
    full.keyboard.type("12").press(enter);
    editAfter(full, std::string(80, '>'));
    EXPECT_EQ(full.display.text(2), "12");
}

// On the window's last row the right-edge rule scrolls the window; the row below it stays.
TEST(LineEditor, rightEdgeOnTheLastWindowRowScrolls) {
    struct Case {
        const char* name;
        int promptLength;
        std::string typed;
        std::string row23, row24;
    };
    const Case cases[] = {
        {"line ending at the edge", 70, "0123456789", std::string(70, '>') + "0123456789", ""},
        {"prompt filling the row", 80, "12", std::string(80, '>'), "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRig rig;
        rig.screen.clearScreen();
        rig.display.fill(25, "KEEP");
        // 23 new lines take the cursor from row 1 to row 24, the last row of the text window on a
        // screen of 25, so the next move past the right edge must scroll.
        for (int r = 1; r < 24; ++r) rig.screen.newLine();
        rig.screen.putText(std::string(static_cast<std::size_t>(c.promptLength), '>'));
        rig.keyboard.type(c.typed).press(enter);
        EXPECT_EQ(rig.editor.editLine(), c.typed);
        // The prompt was written on row 24, so finding it on row 23 shows that the window scrolled
        // by exactly one row.
        EXPECT_EQ(rig.display.text(23), c.row23) << rig.display.dump();
        EXPECT_EQ(rig.display.text(24), c.row24);
        EXPECT_EQ(rig.display.text(25), "KEEP");
        EXPECT_EQ(rig.screen.cursorRow(), 24);
        // One past the text of row 24: column 1 when it is empty, 3 after "12".
        EXPECT_EQ(rig.screen.cursorColumn(), static_cast<int>(c.row24.size()) + 1);
    }
}

// Esc on a line across the row edge blanks both rows and puts the cursor right after the prompt.
TEST(LineEditor, eraseLineAcrossTheRowEdge) {
    ConsoleRig rig;
    int row = 0, column = 0;
    // Ten characters stand on each row, and the two Lefts leave the cursor on row 2, so Esc has to
    // go back up a row to reach column 71. The pause after Esc gets its redraw done before Enter
    // is read.
    rig.keyboard.type("0123456789abcdefghij").pause().press(left).press(left).press(esc).pause();
    rig.keyboard.onRead = [&] {
        row = rig.screen.cursorRow();
        column = rig.screen.cursorColumn();
    };
    rig.keyboard.press(enter);
    const std::string prompt(70, '>');
    EXPECT_EQ(editAfter(rig, prompt), "");
    EXPECT_EQ(rig.display.text(1), prompt);
    EXPECT_EQ(rig.display.text(2), "");
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 71);
}

TEST(LineEditor, longLinesStayOnSmallScreens) {
    struct Case {
        int columns, rows;
    };
    // With 80 columns and 3 rows the text window has two rows, or 160 cells, too few for the
    // prompt and 255 characters, so part of the line must scroll out of view.
    for (const Case& c : {Case{80, 3}, Case{40, 8}, Case{40, 25}, Case{80, 50}}) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        ConsoleRig rig(c.columns, c.rows);
        bool onGrid = true;
        rig.keyboard.onRead = [&] {
            // Joined with its earlier value, so a single bad position at any read keeps the flag
            // false to the end.
            onGrid = onGrid && rig.screen.cursorRow() >= 1 &&
                     rig.screen.cursorRow() <= c.rows - 1 &&  // the text window's last row
                     rig.screen.cursorColumn() >= 1 &&
                     rig.screen.cursorColumn() <= rig.screen.columns();
        };
        rig.keyboard.type(std::string(200, 'a')).pause().type(std::string(55, 'b')).pause();
        rig.keyboard.press(home).press(wordRight).press(end).press(wordLeft).press(home);
        // From the start, 255 presses reach the end of the full line. The other 45 ask for a blank
        // beyond the limit and must not move the cursor off the window.
        for (int i = 0; i < 300; ++i) rig.keyboard.press(right);
        for (int i = 0; i < 300; ++i) rig.keyboard.press(left);
        // The line is still full, so the inserted "cc" is refused. Esc then empties it, which
        // leaves room for the "12" that is returned.
        rig.keyboard.press(ins).type("cc").press(end).press(esc).type("12").press(enter);
        EXPECT_EQ(editAfter(rig, "? "), "12");
        EXPECT_TRUE(onGrid);
    }
}

TEST(LineEditor, ctrlTShowsAndRemovesTheKeyLine) {
    struct Case {
        int columns;
        std::string line;  // the bottom row while shown
    };
    // Each label is padded to 8 columns, so ten of them fill 80 columns and five fill 40.
    const Case cases[] = {
        {80, "1       2       3       4       5       6       7       8       9       10      "},
        {40, "1       2       3       4       5       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        ConsoleRig rig(c.columns);
        rig.screen.clearScreen();
        rig.screen.setForeground(14);  // drawn and removed in the current colours
        std::string shown;
        bool shownInColour = false;
        rig.keyboard.type("12").press(ctrlT).pause();
        rig.keyboard.onRead = [&] {
            // Two keys left means the first Ctrl-T has been handled and the second has not, the
            // one moment when the key line is on show. The first and last cells stand in for the
            // colour of the whole row.
            if (rig.keyboard.remaining() != 2) return;
            shown = rig.display.fullText(25);
            shownInColour = rig.display.cell(25, 1).attribute == 14 &&
                            rig.display.cell(25, c.columns).attribute == 14;
        };
        rig.keyboard.press(ctrlT).press(enter);
        rig.screen.putText("? ");
        EXPECT_EQ(rig.editor.editLine(), "12");
        EXPECT_EQ(shown, c.line);
        EXPECT_TRUE(shownInColour);
        // Removing the key line writes blanks in the current colour, so the attribute is compared
        // as well as the characters.
        EXPECT_TRUE(rig.display.rowIsBlank(25, 14)) << rig.display.dump();
        EXPECT_EQ(rig.screen.cursorRow(), 1);
        // Drawing on the bottom row must not lose the place in the line: "? 12" takes four cells,
        // so the cursor belongs at column 5.
        EXPECT_EQ(rig.screen.cursorColumn(), 5);
    }
}

TEST(LineEditor, breakMovesToTheEndAndEndsTheRun) {
    ConsoleRig rig;
    rig.keyboard.type("1234").press(left).press(left).press(ctrlC);
    try {
        editAfter(rig, "? ");
        // Reached only if editLine returned normally, so a break that fails to throw doesn't pass
        // unnoticed.
        ADD_FAILURE() << "no break";
    } catch (const runtime::ProgramEnd& e) {
        EXPECT_EQ(e.kind, runtime::EndKind::breakKey);
        EXPECT_EQ(e.code, 0x800D);
    }
    // The Lefts had put the cursor at column 5. The break moves it behind the last character
    // before the exception leaves the editor, so later output does not overwrite the line.
    EXPECT_EQ(rig.screen.cursorColumn(), 7);
    EXPECT_EQ(rig.display.text(1), "? 1234");
    EXPECT_TRUE(rig.screen.writesToScreen());

    ConsoleRig breakKey;
    breakKey.keyboard.press(KeyPress::breakKey());
    EXPECT_THROW(editAfter(breakKey, ""), runtime::ProgramEnd);
}

// The line input ends before the move to the end, which then takes the normal routing: the rest
// of the line from the cursor goes to the redirected standard output, and the screen keeps the
// echo with its cursor where the break found it.
TEST(LineEditor, breakWithRedirectedOutputWritesTheRestOfTheLineThere) {
    for (bool inputRedirected : {false, true}) {
        SCOPED_TRACE(inputRedirected ? "input redirected too" : "input from the keyboard");
        ConsoleRig rig(80, 25, {.input = inputRedirected, .output = true});
        if (inputRedirected) {
            // In redirected input the byte 0x1d acts as Left and 3 as the break, so both runs
            // follow the same script.
            rig.setInput("1234\x1d\x1d\x03");
        } else {
            rig.keyboard.type("1234").press(left).press(left).press(ctrlC);
        }
        rig.screen.clearScreen();
        try {
            rig.editor.editLine();
            ADD_FAILURE() << "no break";
        } catch (const runtime::ProgramEnd& e) {
            EXPECT_EQ(e.kind, runtime::EndKind::breakKey);
        }
        // The cursor stood on the "3" at the break, so only "34" lies between it and the end of
        // the line.
        EXPECT_EQ(rig.host.output, "34");
        EXPECT_FALSE(rig.screen.writesToScreen());  // the line-input mark is gone
        // With input redirected as well there is no echo, so the screen has nothing to compare.
        if (!inputRedirected) {
            EXPECT_EQ(rig.display.text(1), "1234");
            EXPECT_EQ(rig.screen.cursorColumn(), 3);
        }
    }
}

TEST(LineEditor, redirectedOutputEchoesOnTheScreenAndWritesTheLineAtEnter) {
    ConsoleRig rig(80, 25, {.input = false, .output = true});
    rig.keyboard.type("1234").press(home).press(del).press(enter);
    rig.screen.clearScreen();
    EXPECT_EQ(rig.editor.editLine(), "234");
    EXPECT_EQ(rig.display.text(1), "234");
    // Just the finished line: neither the deleted "1" nor any step of the editing reaches the
    // stream.
    EXPECT_EQ(rig.host.output, "234");
    EXPECT_EQ(rig.screen.cursorColumn(), 1);  // back where Enter found it
}

TEST(LineEditor, redirectedInputAndOutputEchoNowhere) {
    ConsoleRig rig(80, 25, {.input = true, .output = true});
    // The literal is split before the 9, which the hex escape would otherwise take as another
    // digit. Two Lefts return to the start, where the 9 replaces the 1.
    rig.setInput(
        "12\x1d\x1d"
        "9\r");
    rig.screen.clearScreen();
    EXPECT_EQ(rig.editor.editLine(), "92");
    EXPECT_EQ(rig.display.putRuns, 0);
    EXPECT_EQ(rig.host.output, "92");
    EXPECT_EQ(rig.screen.cursorColumn(), 1);
}

TEST(LineEditor, redirectedInputBytes) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;  // then the end of input
        int bells;
    };
    // A line feed directly after a carriage return belongs to the same line end. In CR CR LF the
    // second CR therefore ends an empty line and takes the LF with it. The string with the zero
    // byte needs its explicit length, since construction from a plain literal would stop at that
    // byte.
    const Case cases[] = {
        {"carriage returns", "12\r34\r", {"12", "34"}, 0},
        {"line feeds", "12\n34\n", {"12", "34"}, 0},
        {"CR LF is one line end", "12\r\n34\r\n", {"12", "34"}, 0},
        {"LF CR is two", "12\n\r", {"12", ""}, 0},
        {"CR CR LF", "12\r\r\n", {"12", ""}, 0},
        {"empty lines", "\n\n", {"", ""}, 0},
        {"byte 0 is typed as 254",
         std::string("a\0b\r", 4),
         {"a\xfe"
          "b"},
         0},
        {"byte 253 is typed", "a\xfd\r", {"a\xfd"}, 0},
        {"byte 254 rings",
         "a\xfe"
         "b\r",
         {"ab"},
         1},
        {"ctrl-g rings", "a\x07\r", {"a"}, 1},
        // Batches of 16: the 16th would make 256 and goes, as do the next two; 12 fit.
        {"over 255 bytes", std::string(300, '7') + "\r", {std::string(252, '7')}, 3},
        {"line without end", "12", {}, 0},
        {"nothing at all", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both routings must give the same lines and the same number of bells; only the place
        // where the bells arrive differs.
        for (bool outputRedirected : {false, true}) {
            ConsoleRig rig(80, 25, {.input = true, .output = outputRedirected});
            rig.setInput(c.input);
            rig.screen.clearScreen();
            for (const std::string& line : c.lines) {
                EXPECT_EQ(rig.editor.editLine(), line);
                // editLine stays on the row of its input, so the move to the next one is made here
                // before another line is read.
                rig.screen.newLine();
            }
            try {
                // One call more than there are lines. Text without a line end, as in "12", is not
                // handed back as a line but ends in the same error.
                rig.editor.editLine();
                ADD_FAILURE() << "no end of input";
            } catch (const runtime::ProgramEnd& e) {
                EXPECT_EQ(e.kind, runtime::EndKind::runtimeError);
                EXPECT_EQ(e.code, 62);
            }
            EXPECT_EQ(bells(rig), c.bells);
            EXPECT_EQ(rig.display.bells, outputRedirected ? 0 : c.bells);
            // The throw leaves no returned line to measure, so the probe reads the length held in
            // the editor, which must keep to the limit even after batches were refused.
            EXPECT_LE(console::TestProbe::lineLength(rig.editor), console::maxLineBytes);
        }
    }
}

TEST(LineEditor, endOfInputShowsWhatWasTyped) {
    ConsoleRig rig(80, 25, {.input = true, .output = false});
    rig.setInput("12345\x1d\x1d");
    rig.screen.clearScreen();
    EXPECT_THROW(rig.editor.editLine(), runtime::ProgramEnd);
    EXPECT_EQ(rig.display.text(1), "12345");
    // The Lefts had moved the cursor to column 4. The end of input moves it behind the five
    // characters, to 6, before the exception goes out.
    EXPECT_EQ(rig.screen.cursorColumn(), 6);
    EXPECT_TRUE(rig.screen.writesToScreen());  // the line-input mark is gone
}

}  // namespace
