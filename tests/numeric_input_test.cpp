#include "console/numeric_input.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "console/text_screen.h"
#include "fakes/console_rig.h"
#include "support/console_probe.h"

namespace {

using console::InputRequest;
using fakes::ConsoleRig;

const InputRequest dialogue{console::singleValueRequestBytes};

float input(ConsoleRig& rig, std::string_view prompt, const InputRequest& request = dialogue) {
    return console::inputNumber(rig.screen, rig.editor, prompt, request);
}

// Clears the screen and moves to row.
void startAt(ConsoleRig& rig, int row) {
    rig.screen.clearScreen();
    // The count starts at 1 because clearing leaves the cursor in row 1: row 10 takes nine line
    // breaks, row 1 takes none.
    for (int r = 1; r < row; ++r) rig.screen.newLine();
}

// A refused line is the input's own business: no error is reported or kept for it.
void expectNoErrorKept(const ConsoleRig& rig) {
    EXPECT_EQ(rig.run.lastErrorCode, 0);
    EXPECT_EQ(rig.host.output, "");
}

// The record read from its bytes: the little-endian count word (the flags byte and the type
// codes), the flags, one type code per value.
TEST(InputRequest, readsItsRecord) {
    std::vector<std::uint8_t> wide = {1, 1, InputRequest::stayOnLineFlag};  // 256 values
    wide.resize(wide.size() + 256, InputRequest::singlePrecision);
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::size_t items;
        bool noQuestionMark, stayOnLine;
    };
    const Case cases[] = {
        {{2, 0, 0, 4}, 1, false, false},
        {{3, 0, 3, 4, 4}, 2, true, true},
        {wide, 256, false, true},
    };
    for (const Case& c : cases) {
        const InputRequest request(c.bytes);
        EXPECT_EQ(request.itemCount(), c.items);
        EXPECT_EQ(request.noQuestionMark(), c.noQuestionMark);
        EXPECT_EQ(request.stayOnLine(), c.stayOnLine);
        for (std::size_t item = 0; item < c.items; ++item) {
            EXPECT_EQ(request.typeCode(item), InputRequest::singlePrecision) << item;
        }
    }
}

// The dialogue's request: one value, no question mark after the prompt, a line end after it.
TEST(InputNumber, acceptedLineLeavesTheCursorBelowIt) {
    ConsoleRig rig;
    startAt(rig, 10);
    rig.keyboard.type("15\r");
    EXPECT_EQ(input(rig, "Gradi: "), 15.0f);
    EXPECT_EQ(rig.display.text(10), "Gradi: 15");
    EXPECT_EQ(rig.screen.cursorRow(), 11);
    EXPECT_EQ(rig.screen.cursorColumn(), 1);
    expectNoErrorKept(rig);
}

TEST(InputNumber, emptyLineIsZero) {
    ConsoleRig rig;
    startAt(rig, 1);
    rig.keyboard.type("\r");
    // A bare Enter counts as the value 0 and is not refused, so one queued line is enough here.
    EXPECT_EQ(input(rig, ""), 0.0f);
    EXPECT_EQ(rig.screen.cursorRow(), 2);
}

TEST(InputNumber, questionMarkAndStayOnLineFlags) {
    // The two requests differ only in their third byte. With 0 the prompt is followed by "? " and
    // Enter moves to the next row; with 3 neither happens.
    const std::uint8_t questionBytes[] = {2, 0, 0, 4};
    const std::uint8_t stayBytes[] = {2, 0, 3, 4};
    ConsoleRig rig;
    startAt(rig, 3);
    // Both answers are queued at once, so the first call must stop at its own Enter and leave
    // "8\r" for the second.
    rig.keyboard.type("7\r").type("8\r");
    EXPECT_EQ(input(rig, "A", InputRequest(questionBytes)), 7.0f);
    EXPECT_EQ(rig.display.text(3), "A? 7");
    EXPECT_EQ(input(rig, "B", InputRequest(stayBytes)), 8.0f);
    EXPECT_EQ(rig.display.text(4), "B8");
    EXPECT_EQ(rig.screen.cursorRow(), 4);
    // The prompt and the digit fill columns 1 and 2, and without the line break the cursor waits
    // in column 3.
    EXPECT_EQ(rig.screen.cursorColumn(), 3);
}

// One number and nothing else; an error of the conversion shows its message before the redo.
TEST(InputNumber, acceptsOneNumberAndNothingElse) {
    struct Case {
        std::string_view typed;
        const char* refusal;  // nullptr: accepted; empty: the redo alone; else the message
        float value = 0;
    };
    // Blanks are dropped even between digits, so "1 2 3" is 123, while a comma makes a second item
    // and "12,5" is refused for a request of one value. &HFFFF is read as a signed 16-bit number,
    // hence -1. 3.4028236E38 lies just above the largest float, about 3.4028235E38, and overflows,
    // while -1E-50 is too small for a float and becomes negative zero.
    const Case cases[] = {
        {"", nullptr, 0.0f},
        {"    ", nullptr, 0.0f},
        {"12", nullptr, 12.0f},
        {"  12  ", nullptr, 12.0f},
        {"12 ", nullptr, 12.0f},  // cursor right at the end typed a blank
        {"1 2 3", nullptr, 123.0f},
        {"-32768%", nullptr, -32768.0f},
        {"&HFFFF", nullptr, -1.0f},
        {"&H", nullptr, 0.0f},
        {"-1E-50", nullptr, -0.0f},
        {"12,5", ""},
        {"12 x", ""},
        {"abc", ""},
        {"1.2.3", ""},
        {"5-", ""},
        {"12abc", ""},
        {"--5", ""},
        {"\"12\"", ""},
        {"&8", ""},
        {"12% 3", ""},
        {"&H1234567890", ""},
        {"1E39", "Overflow"},
        {"1E400", "Overflow"},
        {"3.4028236E38", "Overflow"},
        {"1E400 x", "Overflow"},  // the error comes before the look at what follows
        {"1.5%", "Type mismatch"},
        {"1E3%", "Type mismatch"},
        {"32768%", "Type mismatch"},
        {"40000%", "Type mismatch"},
        {"%", "Type mismatch"},
        {"5.0&", "Type mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        ConsoleRig rig;
        startAt(rig, 1);
        // The "7\r" answers the redo of a refused line. After an accepted line it stays in the
        // keyboard, which the count of 2 remaining keys below relies on.
        rig.keyboard.type(c.typed).type("\r").type("7\r");
        const float value = input(rig, "");
        if (c.refusal == nullptr) {
            // The bits are compared because == takes -0.0 and 0.0 as equal and would miss a lost
            // sign.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(c.value));
            EXPECT_EQ(rig.keyboard.remaining(), 2u);  // the second line is not read
            EXPECT_EQ(rig.screen.cursorRow(), 2);
            continue;
        }
        EXPECT_EQ(value, 7.0f);
        // The refused line stands in row 1 and row 2 stays blank, so the first message is in row
        // 3. For "1E39" that gives Overflow in row 3, the redo in row 4 and the 7 in row 5.
        int row = 3;
        if (*c.refusal) {
            EXPECT_EQ(rig.display.text(row++), c.refusal);
        }
        EXPECT_EQ(rig.display.text(row++), "Redo from start");
        EXPECT_EQ(rig.display.text(row), "7") << rig.display.dump();
    }
}

TEST(InputNumber, twoValuesOnOneLine) {
    const std::uint8_t bytes[] = {3, 0, 1, 4, 4};
    ConsoleRig rig;
    startAt(rig, 1);
    rig.keyboard.type("1,2,3\r").type("4 , 5\r");
    float values[2] = {};
    console::inputValues(rig.screen, rig.editor, "", InputRequest(bytes), values);
    EXPECT_EQ(values[0], 4.0f);
    EXPECT_EQ(values[1], 5.0f);
    EXPECT_EQ(rig.display.text(3), "Redo from start");
}

TEST(InputNumber, wrongEntriesTwiceInARow) {
    struct Case {
        const char* typed;
        const char* message;  // empty: the redo alone
    };
    const Case cases[] = {
        {"abc", ""}, {"12,5", ""}, {"1E39", "Overflow"}, {"1.5%", "Type mismatch"}};
    for (const Case& first : cases) {
        for (const Case& second : cases) {
            SCOPED_TRACE(std::string(first.typed) + " then " + second.typed);
            ConsoleRig rig;
            startAt(rig, 10);
            rig.keyboard.type(first.typed).type("\r").type(second.typed).type("\r").type("42\r");
            EXPECT_EQ(input(rig, "Primi: "), 42.0f);
            int row = 10;
            for (const Case& wrong : {first, second}) {
                EXPECT_EQ(rig.display.text(row++), std::string("Primi: ") + wrong.typed);
                EXPECT_EQ(rig.display.text(row++), "");
                if (*wrong.message) {
                    EXPECT_EQ(rig.display.text(row++), wrong.message);
                }
                EXPECT_EQ(rig.display.text(row++), "Redo from start");
            }
            EXPECT_EQ(rig.display.text(row), "Primi: 42") << rig.display.dump();
            EXPECT_EQ(rig.screen.cursorRow(), row + 1);
            expectNoErrorKept(rig);
        }
    }
}

TEST(InputNumber, redirectedOutputWritesTheTranscriptAndMovesTheScreen) {
    ConsoleRig rig(80, 25, {.input = false, .output = true});
    startAt(rig, 1);
    rig.keyboard.type("x\r").type("5\r");
    EXPECT_EQ(input(rig, "N: "), 5.0f);
    EXPECT_EQ(rig.host.output, "N: x\r\n\r\nRedo from start\r\nN: 5\r\n");
    // The screen showed the echo; each line break reached it too.
    EXPECT_EQ(rig.display.text(1), "x");
    EXPECT_EQ(rig.display.text(2), "5");
    EXPECT_EQ(rig.screen.cursorRow(), 3);
}

// What a refused line writes, from its typed text to the next prompt, reaches the host in one
// write, at the wait for the next line; the accepted line's in one more as the input returns.
TEST(InputNumber, eachLineReachesTheStreamInOneWrite) {
    ConsoleRig rig(80, 25, {.input = true, .output = true});
    rig.setInput("abc\r\n1E39\r\n" + std::string(255, '9') + "\r\n5\r\n");
    EXPECT_EQ(input(rig, "N: "), 5.0f);
    const std::string redo = "\r\nRedo from start\r\nN: ";
    EXPECT_EQ(rig.host.output, "N: abc\r\n" + redo + "1E39\r\n\r\nOverflow" + redo +
                                   std::string(255, '9') + "\r\n\r\nOverflow" + redo + "5\r\n");
    EXPECT_EQ(rig.host.writes, 5);  // the first prompt, three refused lines, the accepted one
    EXPECT_EQ(rig.run.lastErrorCode, 0);
}

TEST(InputNumber, redirectedInputShowsTheDialogueOnTheScreen) {
    ConsoleRig rig(80, 25, {.input = true, .output = false});
    rig.setInput("x\r\n5\r\n");
    startAt(rig, 1);
    EXPECT_EQ(input(rig, "N: "), 5.0f);
    EXPECT_EQ(rig.display.text(1), "N: x");
    EXPECT_EQ(rig.display.text(2), "");  // one line break only: the screen is the output
    EXPECT_EQ(rig.display.text(3), "Redo from start");
    EXPECT_EQ(rig.display.text(4), "N: 5");
    EXPECT_EQ(rig.screen.cursorRow(), 5);
    EXPECT_EQ(rig.host.output, "");
}

TEST(InputNumber, redirectedInputAndOutput) {
    ConsoleRig rig(80, 25, {.input = true, .output = true});
    // The second line ends in a bare LF, which must end a line just as CR LF does.
    rig.setInput("15\r\n0\n");
    startAt(rig, 1);
    EXPECT_EQ(input(rig, "A: "), 15.0f);
    EXPECT_EQ(input(rig, "B: "), 0.0f);
    // An empty line would also return 0, so this text is what proves that the LF of the first CR
    // LF was not taken for a line of its own.
    EXPECT_EQ(rig.host.output, "A: 15\r\nB: 0\r\n");
    EXPECT_EQ(rig.display.putRuns, 0);
    try {
        input(rig, "C: ");
        ADD_FAILURE() << "no end of input";
    } catch (const runtime::ProgramEnd& e) {
        EXPECT_EQ(e.kind, runtime::EndKind::runtimeError);
        EXPECT_EQ(e.code, 62);
    }
    // The prompt is written before the read, so it remains in the output although the call ended
    // in an exception.
    EXPECT_EQ(rig.host.output, "A: 15\r\nB: 0\r\nC: ");
}

// A line terminal has echoed each typed line and its line end itself: only the prompts and the
// messages are written, and nothing reaches the screen.
TEST(InputNumber, lineTerminalWritesNeitherTheTypedLineNorItsLineEnd) {
    ConsoleRig rig(80, 25, {.lineTerminal = true});
    rig.setInput("abc\n15\n0\n");
    EXPECT_EQ(input(rig, "A: "), 15.0f);
    EXPECT_EQ(input(rig, "B: "), 0.0f);
    // The line break after the first prompt belongs to the refusal and is still written. After the
    // accepted 15 nothing is written, so "B: " follows "A: " directly.
    EXPECT_EQ(rig.host.output, "A: \r\nRedo from start\r\nA: B: ");
    EXPECT_EQ(rig.display.putRuns, 0);
}

TEST(InputNumber, megabyteLineWithoutEndEndsInError62) {
    for (bool outputRedirected : {true, false}) {
        SCOPED_TRACE(outputRedirected);
        ConsoleRig rig(80, 25, {.input = true, .output = outputRedirected});
        rig.setInput(std::string(1 << 20, '9'));
        startAt(rig, 1);
        try {
            input(rig, "");
            ADD_FAILURE() << "no end of input";
        } catch (const runtime::ProgramEnd& e) {
            EXPECT_EQ(e.code, 62);
        }
        // 16 at a time: every batch after the 15th is refused.
        EXPECT_EQ(console::TestProbe::lineLength(rig.editor), 240u);
        EXPECT_EQ(rig.host.inputRead, rig.inputBytes.size());
        // The display is sent only after something new was drawn, not at every byte.
        EXPECT_LT(rig.display.flushes, 100);
    }
}

}  // namespace
