#pragma once
// The codes of the PC keyboard: the extended (scan) codes of the keys without a character, alone
// and with Shift, Ctrl or Alt, and the characters of the control keys that have a name. One
// table for the decoder of terminal sequences, the PC keyboard's table by scan code
// (pc_keyboard.h), the console's key tables and their tests; part of the keyboard seam.

#include <cassert>
#include <cstdint>

namespace platform::pc {

// Characters.
inline constexpr std::uint8_t backspaceCharacter = 8;  // Backspace, Ctrl-H
inline constexpr std::uint8_t tabCharacter = 9;
inline constexpr std::uint8_t enterCharacter = 13;
inline constexpr std::uint8_t escCharacter = 27;
inline constexpr std::uint8_t lineFeedCharacter = 10;  // Ctrl-Enter, Ctrl-J
inline constexpr std::uint8_t deleteCharacter = 127;   // Ctrl-Backspace

// Extended codes of single keys.
inline constexpr std::uint8_t altEsc = 1;
inline constexpr std::uint8_t ctrl2 = 3;  // Ctrl-2 (Ctrl-@), which terminals send as byte 0
inline constexpr std::uint8_t altBackspace = 14;
inline constexpr std::uint8_t backTab = 15;  // Shift-Tab
inline constexpr std::uint8_t altEnter = 28;
inline constexpr std::uint8_t home = 71, up = 72, pageUp = 73, left = 75, right = 77, end = 79,
                              down = 80, pageDown = 81, insert = 82, del = 83;
inline constexpr std::uint8_t ctrlPrintScreen = 114;

// Alt with a letter: the scan codes run along the rows of the keyboard (Q to P, A to L, Z to M;
// the punctuation keys of each row come between).
inline constexpr std::uint8_t altQ = 16, altP = 25, altA = 30, altL = 38, altZ = 44, altM = 50;
// Alt with the digits, minus and equals of the top row, 1 to =.
inline constexpr std::uint8_t alt1 = 120, altEquals = 131;

// Function keys: F1 to F10 alone and with Shift, Ctrl and Alt in four blocks of ten, F11 and
// F12 in a block of their own.
inline constexpr std::uint8_t f1 = 59, f10 = 68;
inline constexpr std::uint8_t shiftF1 = 84, ctrlF1 = 94, altF1 = 104, altF10 = 113;
inline constexpr std::uint8_t f11 = 133, f12 = 134, shiftF11 = 135, ctrlF11 = 137, altF11 = 139,
                              altF12 = 140;

// A key without a character, alone and with each modifier.
struct ModifiedKey {
    std::uint8_t plain, shift, ctrl, alt;
};

// F1 to F12. requires 1 <= n <= 12
constexpr ModifiedKey functionKey(int n) {
    assert(n >= 1 && n <= 12);
    const auto at = [](int first, int k) { return static_cast<std::uint8_t>(first + k); };
    if (n <= 10) return {at(f1, n - 1), at(shiftF1, n - 1), at(ctrlF1, n - 1), at(altF1, n - 1)};
    return {at(f11, n - 11), at(shiftF11, n - 11), at(ctrlF11, n - 11), at(altF11, n - 11)};
}

// The cursor block and Shift-Tab; Shift leaves them as they are, and Ctrl and Alt with Up, Down,
// Ins, Del and Tab are the enhanced keyboard's codes.
inline constexpr ModifiedKey cursorUp{up, up, 141, 152};
inline constexpr ModifiedKey cursorDown{down, down, 145, 160};
inline constexpr ModifiedKey cursorLeft{left, left, 115, 155};
inline constexpr ModifiedKey cursorRight{right, right, 116, 157};
inline constexpr ModifiedKey homeKey{home, home, 119, 151};
inline constexpr ModifiedKey endKey{end, end, 117, 159};
inline constexpr ModifiedKey pageUpKey{pageUp, pageUp, 132, 153};
inline constexpr ModifiedKey pageDownKey{pageDown, pageDown, 118, 161};
inline constexpr ModifiedKey insertKey{insert, insert, 146, 162};
inline constexpr ModifiedKey delKey{del, del, 147, 163};
inline constexpr ModifiedKey backTabKey{backTab, backTab, 148, 165};

// The keys of the numeric keypad that type a character: with Ctrl and Alt the enhanced
// keyboard's codes (keypad Enter only with Alt: with Ctrl it is Ctrl-Enter), and keypad 5, which
// types nothing but has a code with Ctrl.
struct CtrlAltKey {
    std::uint8_t ctrl, alt;
};
inline constexpr CtrlAltKey keypadSlash{149, 164};
inline constexpr CtrlAltKey keypadStar{150, 55};
inline constexpr CtrlAltKey keypadMinus{142, 74};
inline constexpr CtrlAltKey keypadPlus{144, 78};
inline constexpr std::uint8_t altKeypadEnter = 166;
inline constexpr std::uint8_t ctrlKeypad5 = 143;

inline constexpr ModifiedKey modifiedKeys[] = {
    cursorUp,        cursorDown,      cursorLeft,      cursorRight,    homeKey,
    endKey,          pageUpKey,       pageDownKey,     insertKey,      delKey,
    backTabKey,      functionKey(1),  functionKey(2),  functionKey(3), functionKey(4),
    functionKey(5),  functionKey(6),  functionKey(7),  functionKey(8), functionKey(9),
    functionKey(10), functionKey(11), functionKey(12),
};

}  // namespace platform::pc
