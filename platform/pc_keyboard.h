#pragma once
// The PC keyboard by scan code: what each key gives with Shift, Ctrl and Alt held, as a PC
// reports it. A host maps its own keys (a console's key records, a window system's key symbols,
// the characters of a terminal's Alt sequences) to these scan codes and asks here, so that every
// host gives the same codes; the characters a key types in a layout are the host's.

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace platform {

// Modifier bits, numbered as in the xterm modifier parameter (which is 1 + these bits).
namespace modifier {
inline constexpr std::uint8_t shift = 1;
inline constexpr std::uint8_t alt = 2;
inline constexpr std::uint8_t ctrl = 4;
}  // namespace modifier

namespace pc {

// Scan codes (set 1). The grey keys of the enhanced keyboard share theirs with the keypad's keys
// and are told apart as enhanced; so are keypad Enter and keypad / from Enter and the / of the
// typing block.
namespace scan {
inline constexpr std::uint8_t esc = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, space = 0x39;
// The rows of the typing block: 1 to =, Q to ], A to `, \ to /.
inline constexpr std::uint8_t digit1 = 0x02, equals = 0x0D, q = 0x10, rightBracket = 0x1B, a = 0x1E,
                              backquote = 0x29, backslash = 0x2B, slash = 0x35;
inline constexpr std::uint8_t f1 = 0x3B, f11 = 0x57, f12 = 0x58;
// The numeric keypad; the grey cursor block has the same codes.
inline constexpr std::uint8_t keypadStar = 0x37, home = 0x47, up = 0x48, pageUp = 0x49,
                              keypadMinus = 0x4A, left = 0x4B, keypad5 = 0x4C, right = 0x4D,
                              keypadPlus = 0x4E, end = 0x4F, down = 0x50, pageDown = 0x51,
                              insert = 0x52, del = 0x53;
}  // namespace scan

// What a key outside the typing block gives with the modifiers held.
struct SpecialKey {
    // Empty where the PC gives nothing: keypad 5 without Ctrl, a key of the numeric keypad with
    // Alt (Alt and keypad digits compose a character code, which the host gives as a character).
    std::optional<KeyPress> press;
    // A key of the numeric keypad: with NumLock on it types its digit or point instead, which the
    // host then gives as that character.
    bool numLock = false;
};

// Esc, Backspace, Tab, Enter, F1 to F12, the cursor block and the numeric keypad: the press for
// the modifiers held, Alt over Ctrl over Shift (Shift-Tab is back-tab 15, Ctrl-Enter the
// character 10, Ctrl-Left 115, Shift-Home is Home). Empty for the keys of the typing block and
// for codes the PC does not have.
std::optional<SpecialKey> specialKey(std::uint8_t scanCode, bool enhanced, std::uint8_t modifiers);

// Alt with a key of the typing block: on the rows of letters the key's own scan code (Alt-Q 16,
// Alt-A 30, Alt-Z 44), on the digit row the codes 120 (Alt-1) to 131 (Alt-=), and Alt-Space a
// blank. Empty for any other scan code.
constexpr std::optional<KeyPress> altTypingKey(std::uint8_t scanCode) {
    if (scanCode >= scan::digit1 && scanCode <= scan::equals) {
        return KeyPress::extendedKey(static_cast<std::uint8_t>(alt1 + scanCode - scan::digit1));
    }
    if (scanCode == scan::space) return KeyPress::typed(' ');  // the PC gives Alt-Space as a blank
    const bool letterRow = (scanCode >= scan::q && scanCode <= scan::rightBracket) ||
                           (scanCode >= scan::a && scanCode <= scan::backquote) ||
                           (scanCode >= scan::backslash && scanCode <= scan::slash);
    if (letterRow) return KeyPress::extendedKey(scanCode);
    return std::nullopt;
}

// An extended key (the cursor block, F1 to F12, back-tab) with these modifiers held, by the same
// rule as specialKey; characters, and keys the rule does not know, stay as they are.
KeyPress withModifiers(KeyPress key, std::uint8_t modifiers);

}  // namespace pc
}  // namespace platform
