#pragma once
// The escape sequences that terminals send for keys, one row per sequence, and the PC codes of
// those keys with Shift, Ctrl and Alt held.

#include <cstdint>
#include <span>

#include "platform/keyboard.h"

namespace platform {

// Modifier bits, numbered as in the xterm modifier parameter (which is 1 + these bits).
namespace modifier {
inline constexpr std::uint8_t shift = 1;
inline constexpr std::uint8_t alt = 2;
inline constexpr std::uint8_t ctrl = 4;
}  // namespace modifier

// How a key sequence starts.
enum class Introducer : std::uint8_t {
    csi,            // ESC [ parameters final
    ss3,            // ESC O parameters final
    linuxFunction,  // ESC [ [ letter: the Linux console's F1 to F5
};

// One key sequence: the introducer, the first parameter of a CSI sequence (0 when it has none;
// always 0 for SS3, whose only parameter is a modifier) and the final byte. A modifier
// parameter (CSI 1;5C, SS3 1;5P, SS3 5P) and rxvt's finals ^ $ @ (Ctrl, Shift, both) in place
// of ~ add their modifiers to those of the row.
struct KeySequence {
    Introducer introducer;
    std::uint8_t number;
    char final;
    KeyPress key;            // the PC key with no modifier held
    std::uint8_t modifiers;  // held by the sequence itself: rxvt's SS3 a..d is Ctrl with an arrow
};

// Every sequence decoded; no two rows share introducer, number and final.
std::span<const KeySequence> keySequences();

// The row for these fields, or nullptr. With linuxKeypad, the Linux console's application keypad
// (after ESC =) comes first: it sends SS3 l Q R S for + / * -, which other terminals send for the
// keypad comma and F2 to F4.
const KeySequence* findKeySequence(Introducer introducer, unsigned number, char final,
                                   bool linuxKeypad);

// The PC key for key with these modifiers held. The PC ranks Alt over Ctrl over Shift (Ctrl-
// Shift-F1 is Ctrl-F1); Shift leaves the cursor block as it is; characters (the keypad's) ignore
// every modifier.
KeyPress withModifiers(KeyPress key, std::uint8_t modifiers);

// Alt with a printable ASCII key, sent as ESC and the key's byte: Alt-A..Alt-Z and Alt-1..Alt-=
// give the PC's extended codes (Shift does not change them: ESC A and ESC ! are Alt-A and
// Alt-1), other punctuation the PC's enhanced-keyboard Alt codes, and Alt-Space a blank, as on a
// PC. requires ' ' <= printable <= '~'
KeyPress altKey(std::uint8_t printable);

}  // namespace platform
