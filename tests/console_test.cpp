#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/conversion_dialogue.h"
#include "fakes/capture_host.h"
#include "fakes/memory_display.h"
#include "fakes/scripted_keyboard.h"
#include "runtime/support/extended.h"
#include "runtime/support/run_state.h"

namespace {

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
    rig.console.printNumber(1);
    rig.console.printString("ore", true);
    const float value =
        rig.console.inputNumber("Gradi: ", console::InputRequest(console::singleValueRequestBytes));
    EXPECT_EQ(value, 15.0f);
    EXPECT_EQ(rig.display.text(1), "Titolo");
    EXPECT_EQ(rig.display.text(2), " 1 ore");
    EXPECT_EQ(rig.display.text(3), "Gradi: 15");
    EXPECT_EQ(rig.display.cell(3, 9).attribute, 14);
    EXPECT_EQ(rig.console.cursorRow(), 4);
    EXPECT_EQ(rig.console.cursorColumn(), 1);
    EXPECT_THROW(rig.console.setForeground(32), runtime::ProgramEnd);
}

// The whole screen that the conversion leaves after 15, 0, 0 and ENTER, cell by cell: every row
// of the text window, what each shows and in which colour, and the cursor below the closing prompt.
TEST(Console, conversionScreenAfterTheStandardRun) {
    Rig rig;
    ASSERT_TRUE(rig.console.openConsole());
    for (int row = 1; row <= 25; ++row) rig.display.fill(row, "what the terminal showed", 3);
    rig.keyboard.type("15\r0\r0\r\r");
    runtime::ExtendedUnit arithmetic(runtime::ExtendedImpl::software);
    try {
        dialogue::runConversionDialogue(rig.console, rig.run, arithmetic);
    } catch (const runtime::ProgramEnd& end) {
        EXPECT_EQ(end.kind, runtime::EndKind::normal);
    }
    struct Row {
        int row;
        std::string text;
        std::uint8_t attribute;
    };
    const Row shown[] = {
        {5, "          CONVERSIONE LONGITUDINE DA GRADI A ORE", 14},
        {8, "          VALORE IN GRADI, MINUTI e SECONDI D'ARCO ", 7},
        {10, "          Gradi ..... 15", 14},
        {11, "          Minuti .... 0", 14},
        {12, "          Secondi ... 0", 14},
        {15, "          VALORE IN ORE, MINUTI E SECONDI DI TEMPO ", 7},
        {17, "          1 Ore    0 Min.   0 Sec.", 14},
        {20, "                          press ENTER to finish", 7},
    };
    for (int row = 1; row <= 25; ++row) {
        std::string text;
        std::uint8_t attribute = 7;
        for (const Row& r : shown) {
            if (r.row == row) {
                text = r.text;
                attribute = r.attribute;
            }
        }
        EXPECT_EQ(rig.display.text(row), text.substr(0, text.find_last_not_of(' ') + 1)) << row;
        for (int column = 1; column <= 80; ++column) {
            const bool written = column <= static_cast<int>(text.size());
            EXPECT_EQ(rig.display.cell(row, column).attribute, written ? attribute : 7)
                << row << "," << column;
        }
    }
    EXPECT_EQ(rig.console.cursorRow(), 21);
    EXPECT_EQ(rig.console.cursorColumn(), 1);
    EXPECT_EQ(rig.host.output, "");
}

TEST(Console, writeThroughFollowsLineEnds) {
    Rig rig;
    rig.display.reported->cursorShape = 0x0B0C;
    rig.console.openConsole();
    rig.keyboard.type("12").press(platform::KeyPress::typed(3)).type("k");
    rig.console.clearScreen();
    EXPECT_THROW(
        rig.console.inputNumber("? ", console::InputRequest(console::singleValueRequestBytes)),
        runtime::ProgramEnd);
    rig.console.writeThrough("*Break*");
    EXPECT_EQ(rig.console.cursorRow(), 1);
    EXPECT_EQ(rig.console.cursorColumn(), 5);
    rig.console.writeThrough("\r\nHit any key to return to system");
    EXPECT_EQ(rig.console.cursorRow(), 2);
    EXPECT_EQ(rig.console.cursorColumn(), 1);
    rig.console.discardKeys();
    EXPECT_EQ(rig.keyboard.discards, 1);

    rig.keyboard.type("k");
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
    rig.console.restoreConsole();
    EXPECT_EQ(rig.display.cursorRow, 3);
    EXPECT_EQ(rig.display.cursorColumn, 1);
}

TEST(Console, lineEndsAtTheBottomStayOnTheWindowsLastRow) {
    for (int startRow : {23, 24}) {
        Rig rig;
        rig.display.reported->cursorRow = startRow;
        rig.console.openConsole();
        rig.console.writeThrough("\r\nOverflow in module X at address 0000:0000\r\n");
        EXPECT_EQ(rig.console.cursorRow(), 24) << startRow;
        EXPECT_EQ(rig.console.cursorColumn(), 1);
    }
}

TEST(Console, redirectedOutputPlacesNoTerminalCursor) {
    Rig rig;
    rig.console.openConsole();
    rig.console.setRedirection({.output = true});
    rig.console.writeThrough("\r\nInput past end of file\r\n");
    EXPECT_TRUE(rig.display.throughOutputs.empty());
    EXPECT_EQ(rig.display.through, "");
    EXPECT_EQ(rig.host.output, "\r\nInput past end of file\r\n");
}

}  // namespace
