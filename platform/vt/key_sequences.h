#pragma once
// The escape sequences that terminals send for keys, one row per sequence, and the PC codes of
// those keys with Shift, Ctrl and Alt held.

#include <cstdint>
#include <span>

#include "platform/keyboard.h"

namespace platform {

// How a key sequence starts.
enum class Introducer : std::uint8_t {
    csi,            // ESC [ parameters final
    ss3,            // ESC O parameters final
    linuxFunction,  // ESC [ [ letter: the Linux console's F1 to F5
};

// One key sequence: the introducer, the first parameter of a CSI sequence (0 when it has none;
// always 0 for SS3, whose only parameter is a modifier) and the final byte. A modifier
// parameter (CSI 1;5C, SS3 1;5P, SS3 5P) and rxvt's finals ^ $ @ (Ctrl, Shift, both) in place
// of ~ add their modifiers (the bits of platform::modifier) to those of the row; the PC key is
// then pc::withModifiers(key, modifiers).
struct KeySequence {
    Introducer introducer;
    std::uint8_t number;
    char final;
    KeyPress key;            // the PC key with no modifier held
    std::uint8_t modifiers;  // held by the sequence itself: rxvt's SS3 a..d is Ctrl with an arrow
};

// Every sequence decoded; no two rows share introducer, number and final.
std::span<const KeySequence> keySequences();

// The row for these fields, or nullptr. With linuxKeypad, the rows of the Linux console's
// application keypad (after ESC =) come first: it sends SS3 l Q R S for + / * -, which other
// terminals send for the keypad comma and F2 to F4.
const KeySequence* findKeySequence(Introducer introducer, unsigned number, char final,
                                   bool linuxKeypad);

// Alt with a printable ASCII key, sent as ESC and the key's byte: the PC's Alt code of the key
// that types it on a US keyboard (pc::altTypingKey), Shift or not: ESC a and ESC A are Alt-A,
// ESC 1 and ESC ! Alt-1, ESC ; is 39, and ESC and a blank is a blank, as on a PC.
// requires ' ' <= printable <= '~'
KeyPress altKey(std::uint8_t printable);

}  // namespace platform
