#include "platform/queued_keyboard.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "key_press_print.h"

namespace {

using platform::CodelessKey;
using platform::KeyPress;

// One event of the host: a key press (held down for `repeats`), or a key without a PC code.
struct Held {
    KeyPress key;
    int repeats = 1;
};
using Event = std::variant<Held, CodelessKey>;

constexpr KeyPress a = KeyPress::typed('a');
constexpr KeyPress b = KeyPress::typed('b');
constexpr KeyPress left = KeyPress::extendedKey(75);

// A host whose events come in arrivals: the first is waiting from the start, each wait brings the
// next. Waiting past the last arrival throws: the test went wrong. The log names the host's calls.
class ScriptedEvents final : public platform::QueuedKeyboard {
public:
    explicit ScriptedEvents(std::vector<std::vector<Event>> arrivals)
        : arrivals(std::move(arrivals)) {}

    std::string log;
    int discards = 0;

private:
    void takeWaiting() override {
        for (; next <= arrived && next < arrivals.size(); ++next) {
            for (const Event& event : arrivals[next]) {
                if (const auto* held = std::get_if<Held>(&event)) {
                    queueKey(held->key, held->repeats);
                } else {
                    queueCodeless(std::get<CodelessKey>(event));
                }
            }
        }
    }
    void waitForMore() override {
        log += "wait ";
        if (++arrived >= arrivals.size()) throw std::runtime_error("waited past the last arrival");
    }
    void beforeWait() override { log += "before "; }
    void discardWaiting() override { ++discards; }

    std::vector<std::vector<Event>> arrivals;
    std::size_t arrived = 0;  // the arrivals up to this one have come
    std::size_t next = 0;     // the first arrival not yet taken
};

TEST(QueuedKeyboard, keysComeInOrderAndTheWaitOnlyWhenNoneIsQueued) {
    ScriptedEvents keyboard({{}, {Held{a, 2}, CodelessKey::modifier, Held{left}}, {Held{b}}});
    EXPECT_EQ(keyboard.readKey(), a);
    EXPECT_EQ(keyboard.log, "before wait ");
    EXPECT_EQ(keyboard.readKey(), a);  // a key held down: each repeat a press
    EXPECT_EQ(keyboard.readKey(), left);
    EXPECT_EQ(keyboard.log, "before wait ");
    EXPECT_EQ(keyboard.readKey(), b);
    EXPECT_EQ(keyboard.log, "before wait before wait ");
}

TEST(QueuedKeyboard, askingWhetherAKeyIsWaitingNeitherWaitsNorTakesIt) {
    ScriptedEvents keyboard({{Held{a}, CodelessKey::other}, {}});
    EXPECT_TRUE(keyboard.keyWaiting());
    EXPECT_TRUE(keyboard.keyWaiting());
    EXPECT_EQ(keyboard.readKey(), a);
    EXPECT_FALSE(keyboard.keyWaiting());  // a key without a PC code is no press
    EXPECT_EQ(keyboard.log, "");
}

// The end prompt takes any one key: a press first, else a key without a PC code, never a
// modifier alone.
TEST(QueuedKeyboard, theEndPromptTakesOneKeyOfAnyKindButAModifier) {
    struct Case {
        const char* name;
        std::vector<std::vector<Event>> arrivals;
        const char* log;
        bool pressLeft;  // whether b is still queued after the wait
    };
    const Case cases[] = {
        {"a press, taken", {{Held{a}, Held{b}}}, "", true},
        {"a key without a PC code", {{CodelessKey::other}, {Held{b}}}, "", false},
        {"a modifier alone, then a key",
         {{CodelessKey::modifier}, {Held{a}, Held{b}}},
         "before wait ",
         true},
        {"nothing yet, then a key without a code and a press: the press",
         {{}, {CodelessKey::other, Held{b}}},
         "before wait ",
         false},
    };
    for (const Case& c : cases) {
        ScriptedEvents keyboard(c.arrivals);
        keyboard.waitForAnyKey();
        EXPECT_EQ(keyboard.log, c.log) << c.name;
        EXPECT_EQ(keyboard.keyWaiting(), c.pressLeft) << c.name;
        if (c.pressLeft) {
            EXPECT_EQ(keyboard.readKey(), b) << c.name;
        }
    }
}

TEST(QueuedKeyboard, aDiscardDropsThePressesTheCodelessKeysAndWhatTheHostHolds) {
    ScriptedEvents keyboard({{Held{a, 3}, CodelessKey::other}, {Held{b}}});
    keyboard.discardPending();
    EXPECT_EQ(keyboard.discards, 1);
    EXPECT_FALSE(keyboard.keyWaiting());
    keyboard.waitForAnyKey();  // the key without a code went with the rest: this one waits
    EXPECT_EQ(keyboard.log, "before wait ");
    EXPECT_FALSE(keyboard.keyWaiting());
}

}  // namespace
