#include "platform/vt/vt_keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "key_press_print.h"
#include "platform/pc_keys.h"

namespace {

using platform::InputSource;
using platform::KeyPress;
namespace pc = platform::pc;
using namespace std::chrono_literals;

// A source that plays a script, one step per wait: bytes (with the break key after them, or
// not), a wait that times out, a wait cut short. A wait that only looks finds nothing once the
// script has run out; any other wait then is a test gone wrong.
class ScriptedSource final : public InputSource {
public:
    ScriptedSource& bytes(std::string_view text) { return add({Step::input, std::string(text)}); }
    ScriptedSource& breakAfter(std::string_view text) {
        return add({Step::input, std::string(text), true});
    }
    ScriptedSource& silence() { return add({Step::silence}); }
    ScriptedSource& interruption() { return add({Step::interruption}); }

    Arrival wait(std::chrono::milliseconds timeout) override {
        waits.push_back(timeout);
        if (script.empty()) {
            if (timeout == 0ms) return {};
            throw std::runtime_error("the input script ran out");
        }
        current = script.front();
        script.pop_front();
        switch (current.kind) {
            case Step::input:
                return {Arrival::Kind::input,
                        {reinterpret_cast<const std::uint8_t*>(current.text.data()),
                         current.text.size()},
                        current.breakKey};
            case Step::silence:
                return {};
            case Step::interruption:
                break;
        }
        return {Arrival::Kind::interrupted, {}, false};
    }
    void discard() override {
        ++discards;
        script.clear();
    }
    void prepareForReplies() override { ++prepared; }

    std::vector<std::chrono::milliseconds> waits;
    int discards = 0;
    int prepared = 0;

private:
    struct Step {
        enum Kind { input, silence, interruption } kind;
        std::string text = {};
        bool breakKey = false;
    };
    ScriptedSource& add(Step step) {
        script.push_back(std::move(step));
        return *this;
    }
    std::deque<Step> script;
    Step current{Step::silence};
};

constexpr KeyPress typed(std::uint8_t c) {
    return KeyPress::typed(c);
}
constexpr KeyPress ext(std::uint8_t code) {
    return KeyPress::extendedKey(code);
}

// The Esc timer runs on the clock; an hour keeps it from running out before the script says so.
struct KeyboardOnScript : ::testing::Test {
    ScriptedSource source;
    platform::VtKeyboard keyboard{source, std::chrono::hours{1}};
};

TEST_F(KeyboardOnScript, keysComeInOrderWhateverTheWaitsThatBroughtThem) {
    source.bytes("ab").bytes("\x1b[").bytes("D\r");
    EXPECT_EQ(keyboard.readKey(), typed('a'));
    EXPECT_EQ(keyboard.readKey(), typed('b'));
    EXPECT_EQ(keyboard.readKey(), ext(pc::left));  // one key from two waits
    EXPECT_EQ(keyboard.readKey(), typed(pc::enterCharacter));
}

TEST_F(KeyboardOnScript, aLoneEscWaitsOnlyTheEscDelayAndIsTheEscKeyWhenNothingFollows) {
    source.bytes("\x1b").silence().interruption().bytes("x");
    EXPECT_EQ(keyboard.readKey(), typed(pc::escCharacter));
    ASSERT_EQ(source.waits.size(), 2u);
    EXPECT_LT(source.waits[0], 0ms);                       // nothing held: as long as it takes
    EXPECT_GT(source.waits[1], std::chrono::minutes{59});  // the hour, less the time since the Esc
    EXPECT_LE(source.waits[1], std::chrono::milliseconds{std::chrono::hours{1}});
    EXPECT_EQ(keyboard.readKey(), typed('x'));  // an interrupted wait just goes on
}

// The break key of the page comes in its place among the bytes; a sequence it cuts short is
// dropped.
TEST_F(KeyboardOnScript, theBreakKeyComesBetweenTheBytesAroundIt) {
    source.breakAfter("a\x1b[").bytes("b");
    EXPECT_EQ(keyboard.readKey(), typed('a'));
    EXPECT_EQ(keyboard.readKey(), KeyPress::breakKey());
    EXPECT_EQ(keyboard.readKey(), typed('b'));
}

TEST_F(KeyboardOnScript, keyWaitingOnlyLooksAndTakesNothing) {
    EXPECT_FALSE(keyboard.keyWaiting());
    source.bytes("x");
    EXPECT_TRUE(keyboard.keyWaiting());
    EXPECT_TRUE(keyboard.keyWaiting());
    for (auto waited : source.waits) EXPECT_EQ(waited, 0ms);
    EXPECT_EQ(keyboard.readKey(), typed('x'));
}

TEST_F(KeyboardOnScript, discardDropsTheTypeAheadTheSequenceBegunAndWhatTheSourceHolds) {
    source.bytes("xy\x1b[").bytes("z");
    ASSERT_TRUE(keyboard.keyWaiting());
    keyboard.discardPending();
    EXPECT_EQ(source.discards, 1);
    EXPECT_FALSE(keyboard.keyWaiting());
    source.bytes("k");  // after ESC [ still held, k would end an unknown sequence
    EXPECT_EQ(keyboard.readKey(), typed('k'));
}

// The end prompt takes any key, in a terminal and on the page alike: also bytes that decode to
// no key. What follows is left for the next read.
TEST(VtKeyboard, theWaitForAnyKeyEndsOnAnyByteAndTakesOneKey) {
    struct Case {
        const char* name;
        void (*script)(ScriptedSource&);
    };
    const Case cases[] = {
        {"a key", [](ScriptedSource& s) { s.bytes("k"); }},
        {"a byte that is no key", [](ScriptedSource& s) { s.bytes("\xff"); }},
        {"a character without a code", [](ScriptedSource& s) { s.bytes("\xe2\x82\xac"); }},
        {"a sequence completed later", [](ScriptedSource& s) { s.bytes("\x1b[").bytes("A"); }},
        {"a lone Esc at the timeout", [](ScriptedSource& s) { s.bytes("\x1b").silence(); }},
        {"a sequence cut short", [](ScriptedSource& s) { s.bytes("\x1b[").silence(); }},
        {"the break key", [](ScriptedSource& s) { s.breakAfter(""); }},
        {"after an interrupted wait", [](ScriptedSource& s) { s.interruption().bytes("k"); }},
    };
    for (const Case& c : cases) {
        ScriptedSource source;
        platform::VtKeyboard keyboard{source, std::chrono::hours{1}};
        c.script(source);
        source.bytes("z");
        keyboard.waitForAnyKey();
        EXPECT_EQ(keyboard.readKey(), typed('z')) << c.name;
    }
}

TEST_F(KeyboardOnScript, aCursorReportKeepsTheKeysTypedMeanwhileAndOnlyThenIsOne) {
    source.bytes("a\x1b[5;7Rb\x1b[?7;2$y").bytes("\x1b[?62;22cc").bytes("\x1b[1;5R");
    keyboard.prepareForReport();
    const auto at = keyboard.awaitCursorReport(std::chrono::hours{1});
    EXPECT_EQ(source.prepared, 2);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->row, 5);
    EXPECT_EQ(at->column, 7);
    EXPECT_EQ(keyboard.modesFound().autowrap, false);
    EXPECT_EQ(keyboard.readKey(), typed('a'));
    EXPECT_EQ(keyboard.readKey(), typed('b'));
    EXPECT_EQ(keyboard.readKey(), typed('c'));
    EXPECT_EQ(keyboard.readKey(), ext(pc::functionKey(3).ctrl));  // not awaited: Ctrl-F3
}

}  // namespace
