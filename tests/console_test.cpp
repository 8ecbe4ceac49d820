/*
 * Drives the console against an in-memory display, scripted keys and a capturing host, then looks
 * at what each of them was left with. Keys are queued before the call that reads them, and
 * whatever the display is to report is set before the console is opened. Written-through text ends
 * up with the display on a terminal and with the host when output is redirected, so the tests
 * check both places.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogue_screen.h"
#include "expected_screen.h"
#include "fakes/capture_host.h"
#include "fakes/memory_display.h"
#include "fakes/scripted_keyboard.h"
#include "runtime/support/run_state.h"

namespace {

// The console is declared last because it is given the four others: members are built in this
// order and destroyed in reverse, so they exist for as long as it does.
struct Rig {
    fakes::MemoryDisplay display;
    fakes::ScriptedKeyboard keyboard;
    fakes::CaptureHost host;
    runtime::RunState run;
    console::Console console{display, keyboard, host, run};
};

TEST(Console, dialogueOperations) {
    Rig rig;
    ASSERT_TRUE(rig.console.openConsole());
    rig.keyboard.type("15\r");
    rig.console.clearScreen();
    rig.console.setForeground(14);
    rig.console.printString("Titolo", true);
    // The number brings a blank on either side and does not end the line, so "ore" follows on row
    // 2 as " 1 ore".
    rig.console.printNumber(1);
    rig.console.printString("ore", true);
    const float value =
        rig.console.inputNumber("Gradi: ", console::InputRequest(console::singleValueRequestBytes));
    EXPECT_EQ(value, 15.0f);
    EXPECT_EQ(rig.display.text(1), "Titolo");
    EXPECT_EQ(rig.display.text(2), " 1 ore");
    EXPECT_EQ(rig.display.text(3), "Gradi: 15");
    // Rows and columns count from 1: the prompt fills columns 1 to 7, so column 9 is the typed 5.
    // The echo must have the colour set above.
    EXPECT_EQ(rig.display.cell(3, 9).attribute, 14);
    EXPECT_EQ(rig.console.screen().cursorRow(), 4);
    EXPECT_EQ(rig.console.screen().cursorColumn(), 1);
    // A colour out of range ends the program by an exception, not by a return value.
    EXPECT_THROW(rig.console.setForeground(32), runtime::ProgramEnd);
}

// Every expected screen of tests/data/screens is the one the dialogue leaves on the in-memory
// display, cell by cell, with the cursor below the closing prompt: the display showed something
// else before, and nothing goes to standard output.
TEST(Console, everyExpectedScreenIsTheOneTheDialogueLeaves) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(expected_screen::folder)) {
        files.push_back(entry.path());
    }
    // With an empty folder the loop below would compare nothing and the test would pass.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        // Binary, so that the line ends reach the comparison unchanged.
        std::ifstream in(path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), {});
        const expected_screen::Screen expected = expected_screen::parse(file, path.stem().string());
        // The comparison is on the file's text, so a file must also be laid out exactly as
        // format() writes it.
        EXPECT_EQ(expected_screen::format(dialogue_screen::run(expected)), file);
    }
}

TEST(Console, writeThroughFollowsLineEnds) {
    Rig rig;
    rig.display.reported->cursorShape = 0x0B0C;
    rig.console.openConsole();
    // Character 3 is the break that ends the input below; the k behind it is never part of the
    // typed number.
    rig.keyboard.type("12").press(platform::KeyPress::typed(3)).type("k");
    rig.console.clearScreen();
    EXPECT_THROW(
        rig.console.inputNumber("? ", console::InputRequest(console::singleValueRequestBytes)),
        runtime::ProgramEnd);
    rig.console.writeThrough("*Break*");
    // The prompt and the typed "12" fill four columns, so the cursor is at 5. The text written
    // through leaves it there; only line ends move it, as the next call shows.
    EXPECT_EQ(rig.console.screen().cursorRow(), 1);
    EXPECT_EQ(rig.console.screen().cursorColumn(), 5);
    rig.console.writeThrough("\r\nHit any key to return to system");
    EXPECT_EQ(rig.console.screen().cursorRow(), 2);
    EXPECT_EQ(rig.console.screen().cursorColumn(), 1);
    rig.console.discardKeys();
    EXPECT_EQ(rig.keyboard.discards, 1);

    // A single new key: if the earlier k were still queued, one key would be left after the wait
    // and the check below would fail.
    rig.keyboard.type("k");
    // Runs while the key is being read, the moment at which the cursor has to be hidden.
    rig.keyboard.onRead = [&] { EXPECT_FALSE(rig.display.cursorVisible); };
    rig.console.waitForAnyKey();
    EXPECT_FALSE(rig.keyboard.keyWaiting());
    rig.console.writeThrough("\r\n");
    // On the terminal they go through the display, which shows them after the typed text.
    EXPECT_EQ(rig.host.output, "");
    EXPECT_EQ(rig.display.through, "*Break*\r\nHit any key to return to system\r\n");
    EXPECT_EQ(rig.display.text(1), "? 12*Break*");
    EXPECT_EQ(rig.display.text(2), "Hit any key to return to system");
    // Only the first of the series places the terminal cursor.
    EXPECT_EQ(rig.display.throughOutputs, (std::vector<std::pair<int, int>>{{1, 5}}));
    // Two line ends have been written since row 1, so restoring must put the terminal's cursor at
    // the start of row 3.
    rig.console.restoreConsole();
    EXPECT_EQ(rig.display.cursorRow, 3);
    EXPECT_EQ(rig.display.cursorColumn, 1);
}

TEST(Console, lineEndsAtTheBottomStayOnTheWindowsLastRow) {
    // From row 23 the first line end reaches 24 and the second must stay there; from row 24 both
    // must stay.
    for (int startRow : {23, 24}) {
        Rig rig;
        rig.display.reported->cursorRow = startRow;
        rig.console.openConsole();
        rig.console.writeThrough("\r\nOverflow in module X at address 0000:0000\r\n");
        EXPECT_EQ(rig.console.screen().cursorRow(), 24) << startRow;
        EXPECT_EQ(rig.console.screen().cursorColumn(), 1);
    }
}

TEST(Console, redirectedOutputPlacesNoTerminalCursor) {
    Rig rig;
    rig.console.openConsole();
    // The redirection is set after opening, and the next write must already follow it.
    rig.run.setRedirection({.output = true});
    rig.console.writeThrough("\r\nInput past end of file\r\n");
    EXPECT_TRUE(rig.display.throughOutputs.empty());
    EXPECT_EQ(rig.display.through, "");
    EXPECT_EQ(rig.host.output, "\r\nInput past end of file\r\n");
}

}  // namespace
