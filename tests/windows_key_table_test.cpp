/*
 * Checks platform::pcKeyOf, which turns a console key record into a PC key or into nothing, in two
 * ways. The first test compares single records with keys written out by hand. The second sweeps
 * the scan codes under several held keys and takes its expected results from platform::pc, so the
 * two sets of tables can't drift apart. Both build their key-down records with down().
 */
#include "platform/windows/keys/key_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>

#include "key_press_print.h"
#include "platform/pc_keyboard.h"

namespace {

using platform::ConsoleKeyRecord;
using platform::KeyPress;
namespace control = platform::controlKey;

constexpr std::uint32_t enhanced = control::enhanced;
constexpr std::uint32_t shift = control::shift;
constexpr std::uint32_t ctrl = control::leftCtrl;
// Left Alt alone, kept apart from altGr because the results differ: Q gives the extended code 16
// with alt but the character '@' with altGr.
constexpr std::uint32_t alt = control::leftAlt;
constexpr std::uint32_t altGr = control::rightAlt | control::leftCtrl;  // as the console reports it

// Returns an optional, as ext() does, so that a table row can hold std::nullopt in the same place
// for a record that gives no key.
constexpr std::optional<KeyPress> typed(std::uint8_t c) {
    return KeyPress::typed(c);
}
constexpr std::optional<KeyPress> ext(std::uint8_t code) {
    return KeyPress::extendedKey(code);
}

// Builds a press; the rows for releases spell out the record instead, with false in front.
ConsoleKeyRecord down(std::uint16_t virtualKey, std::uint16_t scan, char16_t character,
                      std::uint32_t controlKeys = 0) {
    return {true, virtualKey, scan, character, controlKeys};
}

// One record and the key expected from it; std::nullopt means that the record must give no key at
// all.
struct Case {
    const char* name;
    ConsoleKeyRecord record;
    std::optional<KeyPress> key;
};

// Records as the console sends them for the keys of a US layout (and AltGr of a German one).
TEST(WindowsKeyTable, recordsToPcKeys) {
    const Case cases[] = {
        {"letter", down(0x41, 0x1E, u'a'), typed('a')},
        {"Shift letter", down(0x41, 0x1E, u'A', shift), typed('A')},
        {"digit", down(0x31, 0x02, u'1'), typed('1')},
        {"Ctrl-C is a key, not a signal", down(0x43, 0x2E, 3, ctrl), typed(3)},
        {"Ctrl-T", down(0x54, 0x14, 20, ctrl), typed(20)},
        {"Enter", down(0x0D, 0x1C, 13), typed(13)},
        {"Ctrl-Enter", down(0x0D, 0x1C, 10, ctrl), typed(10)},
        {"keypad Enter", down(0x0D, 0x1C, 13, enhanced), typed(13)},
        {"Backspace", down(0x08, 0x0E, 8), typed(8)},
        {"Ctrl-Backspace", down(0x08, 0x0E, 127, ctrl), typed(127)},
        {"Tab", down(0x09, 0x0F, 9), typed(9)},
        {"Shift-Tab carries a tab but is back-tab", down(0x09, 0x0F, 9, shift), ext(15)},
        {"Esc", down(0x1B, 0x01, 27), typed(27)},
        {"Esc with character 0", down(0x1B, 0x01, 0), typed(27)},
        {"grey Left", down(0x25, 0x4B, 0, enhanced), ext(75)},
        {"Ctrl-Left is 115, not its scan code", down(0x25, 0x4B, 0, enhanced | ctrl), ext(115)},
        {"right Ctrl-Right", down(0x27, 0x4D, 0, enhanced | control::rightCtrl), ext(116)},
        {"Shift-Home is Home", down(0x24, 0x47, 0, enhanced | shift), ext(71)},
        {"Ctrl-End", down(0x23, 0x4F, 0, enhanced | ctrl), ext(117)},
        {"grey Del", down(0x2E, 0x53, 0, enhanced), ext(83)},
        {"grey Ins", down(0x2D, 0x52, 0, enhanced), ext(82)},
        {"Alt-Up", down(0x26, 0x48, 0, enhanced | alt), ext(152)},
        {"keypad End, NumLock off", down(0x23, 0x4F, 0), ext(79)},
        {"keypad 1, NumLock on", down(0x61, 0x4F, u'1'), typed('1')},
        {"keypad point, NumLock on", down(0x6E, 0x53, u'.'), typed('.')},
        {"keypad 5, NumLock off", down(0x0C, 0x4C, 0), std::nullopt},
        {"keypad Alt-digit composes, no key", down(0x64, 0x4B, 0, alt), std::nullopt},
        {"keypad minus", down(0x6D, 0x4A, u'-'), typed('-')},
        {"keypad Ctrl-minus", down(0x6D, 0x4A, 0, ctrl), ext(142)},
        {"F1", down(0x70, 0x3B, 0), ext(59)},
        {"Shift-F1", down(0x70, 0x3B, 0, shift), ext(84)},
        {"Ctrl-F10", down(0x79, 0x44, 0, ctrl), ext(103)},
        {"Alt-F12", down(0x7B, 0x58, 0, alt), ext(140)},
        {"Alt-A", down(0x41, 0x1E, u'a', alt), ext(30)},
        {"Alt-Q", down(0x51, 0x10, u'q', alt), ext(16)},
        {"Alt-1", down(0x31, 0x02, u'1', alt), ext(120)},
        {"Alt-=", down(0xBB, 0x0D, u'=', alt), ext(131)},
        {"Alt-Space is a blank", down(0x20, 0x39, u' ', alt), typed(' ')},
        {"AltGr gives its character", down(0x51, 0x10, u'@', altGr), typed('@')},
        {"AltGr e, the euro, not in code page 437", down(0x45, 0x12, u'\u20AC', altGr),
         std::nullopt},
        {"dead key result", down(0x45, 0x12, u'\u00E9'), typed(0x82)},
        {"German sharp s", down(0xDB, 0x0C, u'\u00DF'), typed(0xE1)},
        {"Ctrl-6", down(0x36, 0x07, 30, ctrl | shift), typed(30)},
        {"lone Shift", down(0x10, 0x2A, 0, shift), std::nullopt},
        {"lone Ctrl", down(0x11, 0x1D, 0, ctrl), std::nullopt},
        {"Ctrl-Break's record", down(0x03, 0x46, 3, enhanced | ctrl), typed(3)},
        {"a release", {false, 0x41, 0x1E, u'a', 0}, std::nullopt},
        {"Alt released after keypad 1 3 0", {false, 0x12, 0x38, u'\u00E9', 0}, typed(0x82)},
        {"Alt released alone", {false, 0x12, 0x38, 0, 0}, std::nullopt},
    };
    // The name identifies the failing row, and EXPECT_EQ lets the remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(platform::pcKeyOf(c.record), c.key) << c.name;
}

// Every key whose record gives an extended code alone (the cursor block, the function keys)
// gives the same PC codes for every Shift, Ctrl and Alt state as the VT keys of the terminal
// hosts; the keypad's twins of the cursor block too, but with Alt, which composes a character
// code there. Every such key of the PC is found.
TEST(WindowsKeyTable, modifiedKeysAgreeWithTheTerminalKeys) {
    // The same held keys in two encodings: flags for the console record, modifiers for
    // platform::pc::withModifiers. Both halves of a row must name the same keys, or the comparison
    // below is meaningless.
    struct Held {
        std::uint32_t flags;
        std::uint8_t modifiers;
    };
    constexpr Held helds[] = {
        {shift, platform::modifier::shift},
        {ctrl, platform::modifier::ctrl},
        {alt, platform::modifier::alt},
        {ctrl | shift, platform::modifier::ctrl | platform::modifier::shift},
        {alt | ctrl, platform::modifier::alt | platform::modifier::ctrl},
    };
    // A set, because a cursor key and its keypad twin give the same code: scan code 0x4B gives 75
    // with and without the enhanced flag.
    std::set<std::uint8_t> found;
    // The counter is wider than a byte on purpose: a std::uint8_t would wrap from 255 to 0 and the
    // loop would never end.
    for (std::uint16_t scan = 0; scan <= 0xFF; ++scan) {
        for (const std::uint32_t flags : {0U, enhanced}) {
            // Virtual key and character are both 0, so the result can rest only on the scan code
            // and the flags.
            const auto plain = platform::pcKeyOf(down(0, scan, 0, flags));
            // Leaves out scan codes that give no key here, and those that give a character instead
            // of an extended code.
            if (!plain || plain->character != 0) continue;
            const auto special =
                platform::pc::specialKey(static_cast<std::uint8_t>(scan), flags == enhanced, 0);
            // numLock marks the keypad's twins. Where specialKey knows no such key, this is false
            // and the modified code is expected even with Alt.
            const bool keypad = special && special->numLock;
            found.insert(plain->extended);
            for (const Held& h : helds) {
                // For example, scan code 0x48 with Alt must give 152 when enhanced, as Up in the
                // cursor block, but nothing as its keypad twin. The test on the alt bit also
                // covers the row that holds Alt and Ctrl together.
                const auto expected =
                    keypad && (h.flags & alt)
                        ? std::nullopt
                        : std::optional{platform::pc::withModifiers(*plain, h.modifiers)};
                EXPECT_EQ(platform::pcKeyOf(down(0, scan, 0, flags | h.flags)), expected)
                    << "scan " << scan << " flags " << flags << " held " << h.flags;
            }
        }
    }
    // The sweep skips whatever gives no extended code, so it would pass even if pcKeyOf found no
    // key at all; this loop demands that the plain code of each modifiedKeys entry turned up.
    for (const platform::pc::ModifiedKey& key : platform::pc::modifiedKeys) {
        // Back-tab needs Shift, as the Shift-Tab row above shows, while found collects only codes
        // given with no key held.
        if (key.plain != platform::pc::backTab) {
            EXPECT_TRUE(found.contains(key.plain)) << "no scan code gives " << int{key.plain};
        }
    }
}

}  // namespace
