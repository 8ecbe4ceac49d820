/*
 * Types bytes on the master side of a pseudo-terminal and checks which keys come out on the slave
 * side. Bytes pass from the terminal's descriptor through the input source to the keyboard, which
 * tells plain keys, escape sequences and the terminal's own replies apart. A byte typed may not be
 * readable on the slave at once, so tests that look without waiting first poll or sleep. The
 * timing tests pair a lower bound just under the configured delay with a loose upper one for a
 * busy machine.
 */
#include "platform/posix/input_source.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/posix/terminal.h"
#include "platform/vt/vt_keyboard.h"
#include "runtime/support/run_state.h"
#include "tests/pty_pair.h"

namespace {

using platform::KeyPress;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The keyboard over the slave side of a pseudo-terminal in raw mode; the test types on the master.
struct KeyboardOnPty : ::testing::Test {
    // The order of these members matters: each is built from the one before. They go in reverse,
    // so the terminal is restored and closed while the master side still exists.
    testing_pty::PtyPair pty;
    platform::PosixTerminal terminal{pty.releaseSlave()};
    platform::PosixInputSource input{terminal};
    platform::VtKeyboard keyboard{input, 50ms};

    // Raw mode has to be on before a test types: in line mode the terminal would hold the bytes
    // back until Enter and turn the 13 into a newline.
    void SetUp() override { ASSERT_TRUE(terminal.enterRawMode()); }

    bool keyArrives(std::chrono::milliseconds within = 1000ms) {
        const auto deadline = Clock::now() + within;
        while (Clock::now() < deadline) {
            if (keyboard.keyWaiting()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
};

TEST_F(KeyboardOnPty, keysTypedAheadComeInOrder) {
    pty.type("ab\rc");
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed('a'));
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed('b'));
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed(13));  // Enter is 13, not mapped to a newline
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed('c'));
}

TEST_F(KeyboardOnPty, signalAndFlowControlKeysArriveAsCharacters) {
    // Ctrl-C, Ctrl-Z, Ctrl-\, Ctrl-S, Ctrl-Q, Ctrl-V, Ctrl-O
    const std::string keys = "\x03\x1a\x1c\x13\x11\x16\x0f";
    pty.type(keys);
    for (char c : keys)
        EXPECT_EQ(keyboard.readKey(), KeyPress::typed(static_cast<std::uint8_t>(c)));
}

// Escape also begins every sequence, so the keyboard can report it as a key only after 50 ms
// without a following byte.
TEST_F(KeyboardOnPty, loneEscapeIsTheEscKeyAfterTheTimeout) {
    pty.type("\x1b");
    const auto start = Clock::now();
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed(27));
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 45ms);
    EXPECT_LT(waited, 500ms);
}

TEST_F(KeyboardOnPty, sequenceSplitAcrossReadsIsOneKey) {
    pty.type("\x1b");
    // An escape whose meaning is still open does not count as a waiting key.
    ASSERT_FALSE(keyboard.keyWaiting());
    // 10 ms is well inside the 50 ms delay, so the bytes typed next still belong to the escape.
    std::this_thread::sleep_for(10ms);
    pty.type("[D");
    EXPECT_EQ(keyboard.readKey(), KeyPress::extendedKey(75));
    EXPECT_FALSE(keyboard.keyWaiting());
}

TEST_F(KeyboardOnPty, keyWaitingNeitherWaitsNorTakes) {
    const auto start = Clock::now();
    EXPECT_FALSE(keyboard.keyWaiting());
    EXPECT_LT(Clock::now() - start, 20ms);
    pty.type("x");
    ASSERT_TRUE(keyArrives());
    EXPECT_TRUE(keyboard.keyWaiting());
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed('x'));
}

TEST_F(KeyboardOnPty, discardDropsQueuedAndUnreadKeys) {
    pty.type("xy");
    ASSERT_TRUE(keyArrives());
    pty.type("zw");
    // No keyboard call comes after these two keys are typed, so they are still unread in the
    // terminal while x and y have been seen by the keyboard; the discard has to clear both places.
    std::this_thread::sleep_for(20ms);
    keyboard.discardPending();
    EXPECT_FALSE(keyboard.keyWaiting());
    pty.type("k");
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed('k'));
}

TEST_F(KeyboardOnPty, cursorReportKeepsKeysTypedMeanwhile) {
    // Of the last two letters, the first c closes the device attributes reply and the second is a
    // typed key. The replies vanish from the input, and a, b and c keep their order.
    pty.type("a\x1b[5;7Rb\x1b[?62;22cc");
    const auto at = keyboard.awaitCursorReport(500ms);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->row, 5);
    EXPECT_EQ(at->column, 7);
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed('a'));
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed('b'));
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed('c'));
}

// A terminal that answers the attributes request but not the position request must not cost the
// full 2000 ms.
TEST_F(KeyboardOnPty, deviceAttributesAloneEndTheWaitWithoutPosition) {
    pty.type("\x1b[?1;2c");
    const auto start = Clock::now();
    EXPECT_FALSE(keyboard.awaitCursorReport(2000ms));
    EXPECT_LT(Clock::now() - start, 1000ms);
}

TEST_F(KeyboardOnPty, silentTerminalGivesNoPositionAfterTheTimeout) {
    const auto start = Clock::now();
    EXPECT_FALSE(keyboard.awaitCursorReport(100ms));
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 95ms);
    EXPECT_LT(waited, 600ms);
}

TEST_F(KeyboardOnPty, vanishedTerminalEndsTheRunAtOnce) {
    pty.type("q");
    EXPECT_EQ(keyboard.readKey(), KeyPress::typed('q'));
    pty.closeMaster();
    const auto start = Clock::now();
    try {
        keyboard.readKey();
        ADD_FAILURE() << "readKey returned after a hangup";
    } catch (const runtime::ProgramEnd& end) {
        EXPECT_EQ(end.kind, runtime::EndKind::hangup);
    }
    EXPECT_LT(Clock::now() - start, 200ms);
    EXPECT_TRUE(terminal.isGone());
    EXPECT_FALSE(terminal.send("x"));
    // The hangup is lasting: even a look that would not wait ends the run from now on.
    EXPECT_THROW(keyboard.keyWaiting(), runtime::ProgramEnd);
}

TEST(PosixKeyboardTest, escDelayComesFromTheEnvironmentValue) {
    struct Case {
        const char* value;
        std::chrono::milliseconds delay;
    };
    // A whole number from 0 to 10000 is taken as milliseconds. Missing, empty, negative, larger or
    // partly numeric text falls back to 50 ms, so 10000 counts and 10001 does not.
    const Case cases[] = {
        {nullptr, 50ms}, {"", 50ms},   {"25", 25ms},   {"0", 0ms},    {"10000", 10000ms},
        {"10001", 50ms}, {"-5", 50ms}, {"12ms", 50ms}, {"abc", 50ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::escDelayFrom(c.value), c.delay) << (c.value ? c.value : "(null)");
    }
}

}  // namespace
