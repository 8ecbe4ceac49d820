/*
 * Checks the two lookups that turn a PC scan code into a key press: specialKey, which also takes
 * the enhanced flag and the modifiers, and altTypingKey, which takes the scan code alone and
 * answers for a key held with Alt. The tests compare them with expected presses and share no
 * state. Q is answered by the second lookup and refused by the first, while Esc, Backspace and
 * Enter go the other way round.
 */
#include "platform/pc_keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>

#include "key_press_print.h"
#include "platform/pc_keys.h"

namespace {

using platform::KeyPress;
namespace pc = platform::pc;
namespace scan = platform::pc::scan;
constexpr std::uint8_t shift = platform::modifier::shift;
constexpr std::uint8_t ctrl = platform::modifier::ctrl;
constexpr std::uint8_t alt = platform::modifier::alt;

// Both helpers return an optional so that a table row can hold a press or std::nullopt in the same
// column and be compared directly with what the lookup gives.
constexpr std::optional<KeyPress> typed(std::uint8_t c) {
    return KeyPress::typed(c);
}
constexpr std::optional<KeyPress> ext(std::uint8_t code) {
    return KeyPress::extendedKey(code);
}

// The keys of the typing block and the keypad that have codes of their own with a modifier, as
// the PC gives them; the cursor block and the function keys are checked against the terminal
// hosts' rule in the Windows key table's test.
TEST(PcKeyboard, specialKeysWithTheirModifiers) {
    struct Case {
        const char* name;
        std::uint8_t scanCode;
        // Tells apart keys that share a scan code: Alt with scan::enter gives 28 when this is
        // false and 166, the keypad's Enter, when it is true.
        bool enhanced;
        std::uint8_t modifiers;
        // Empty for a key that is recognised but gives no press, such as the unmodified keypad 5;
        // an unrecognised key gives no result at all.
        std::optional<KeyPress> press;
    };
    // Where modifiers are combined, Alt outranks Ctrl and Ctrl outranks Shift: Alt-Ctrl-minus
    // gives Alt's 74, and Ctrl-Shift-Tab gives 148, not the 15 of Shift-Tab.
    const Case cases[] = {
        {"Esc", scan::esc, false, 0, typed(27)},
        {"Ctrl-Esc", scan::esc, false, ctrl, typed(27)},
        {"Alt-Esc", scan::esc, false, alt, ext(1)},
        {"Shift-Backspace", scan::backspace, false, shift, typed(8)},
        {"Ctrl-Backspace", scan::backspace, false, ctrl, typed(127)},
        {"Alt-Backspace", scan::backspace, false, alt, ext(14)},
        {"Tab", scan::tab, false, 0, typed(9)},
        {"Shift-Tab", scan::tab, false, shift, ext(15)},
        {"Ctrl-Tab", scan::tab, false, ctrl, ext(148)},
        {"Alt-Tab", scan::tab, false, alt, ext(165)},
        {"Ctrl-Shift-Tab is Ctrl-Tab", scan::tab, false, ctrl | shift, ext(148)},
        {"Ctrl-Enter", scan::enter, false, ctrl, typed(10)},
        {"Alt-Enter", scan::enter, false, alt, ext(28)},
        {"keypad Enter", scan::enter, true, 0, typed(13)},
        {"keypad Alt-Enter", scan::enter, true, alt, ext(166)},
        {"keypad /", scan::slash, true, shift, typed('/')},
        {"keypad Ctrl-/", scan::slash, true, ctrl, ext(149)},
        {"keypad Alt-*", scan::keypadStar, false, alt, ext(55)},
        {"keypad Ctrl-+", scan::keypadPlus, false, ctrl, ext(144)},
        {"keypad Alt-Ctrl-minus is Alt", scan::keypadMinus, false, alt | ctrl, ext(74)},
        {"keypad 5", scan::keypad5, false, 0, std::nullopt},
        {"keypad Ctrl-5", scan::keypad5, false, ctrl, ext(143)},
        {"keypad Alt-Home composes", scan::home, false, alt, std::nullopt},
        {"grey Alt-Home", scan::home, true, alt, ext(151)},
        {"Shift-F11", scan::f11, false, shift, ext(135)},
        {"Alt-F12", scan::f12, false, alt, ext(140)},
    };
    for (const Case& c : cases) {
        const auto key = pc::specialKey(c.scanCode, c.enhanced, c.modifiers);
        // An assertion, since the next line dereferences the result; the first unrecognised key
        // therefore ends the whole test.
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(key->press, c.press) << c.name;
    }
}

TEST(PcKeyboard, onlyTheKeypadTypesNumLocksDigitsAndTheTypingBlockHasNoSpecialKeys) {
    // value() throws on an empty result, so a key that is not recognised fails the test here.
    EXPECT_TRUE(pc::specialKey(scan::end, false, 0).value().numLock);
    EXPECT_TRUE(pc::specialKey(scan::keypad5, false, 0).value().numLock);
    EXPECT_FALSE(pc::specialKey(scan::end, true, 0).value().numLock);
    EXPECT_FALSE(pc::specialKey(scan::keypadMinus, false, 0).value().numLock);
    EXPECT_FALSE(pc::specialKey(scan::q, false, alt));
    EXPECT_FALSE(pc::specialKey(scan::slash, false, 0));  // the / of the typing block
    EXPECT_FALSE(pc::specialKey(scan::esc, true, 0));
}

// The Alt codes run along the rows of the keyboard; the keys between the rows have none.
TEST(PcKeyboard, altCodesByRow) {
    struct Case {
        const char* name;
        std::uint8_t scanCode;
        std::optional<KeyPress> press;
    };
    // Space is the one key here that gives a typed character instead of an extended code; Z is
    // reached as the scan code after backslash.
    const Case cases[] = {
        {"Alt-1, the start of the digit row", scan::digit1, ext(pc::alt1)},
        {"Alt-=, its end", scan::equals, ext(pc::altEquals)},
        {"Alt-Q", scan::q, ext(pc::altQ)},
        {"Alt-]", scan::rightBracket, ext(27)},
        {"Alt-A", scan::a, ext(pc::altA)},
        {"Alt-`", scan::backquote, ext(41)},
        {"Alt-\\", scan::backslash, ext(43)},
        {"Alt-Z", scan::backslash + 1, ext(pc::altZ)},
        {"Alt-/", scan::slash, ext(53)},
        {"Alt-Space", scan::space, typed(' ')},
        {"Esc", scan::esc, std::nullopt},
        {"Backspace", scan::backspace, std::nullopt},
        {"Enter", scan::enter, std::nullopt},
        {"Ctrl, between the rows", 0x1D, std::nullopt},
        {"left Shift", 0x2A, std::nullopt},
        {"right Shift", 0x36, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::altTypingKey(c.scanCode), c.press) << c.name;
}

}  // namespace
