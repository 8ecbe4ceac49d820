#pragma once
// The Windows console's key records as PC key presses. Pure: the record's fields come in as plain
// numbers, so the table is tested on every host.

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace platform {

// The fields of a console key event record that decide the key.
struct ConsoleKeyRecord {
    bool keyDown = true;
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;
    char16_t character = 0;  // a UTF-16 unit, 0 for none
    std::uint32_t controlKeys = 0;
};

// The bits of ConsoleKeyRecord::controlKeys, as the console sets them.
namespace controlKey {
inline constexpr std::uint32_t rightAlt = 0x0001;
inline constexpr std::uint32_t leftAlt = 0x0002;
inline constexpr std::uint32_t rightCtrl = 0x0004;
inline constexpr std::uint32_t leftCtrl = 0x0008;
inline constexpr std::uint32_t shift = 0x0010;
inline constexpr std::uint32_t enhanced = 0x0100;  // a grey key of the enhanced keyboard
}  // namespace controlKey

// The PC key press of a record, or empty for none (a release, a lone Shift, Ctrl or Alt, a key
// the PC has no code for, a character that code page 437 lacks). The record's scan code is the
// PC's, and the PC keyboard's table (platform/pc_keyboard.h) gives the codes:
//  - Esc, Backspace, Tab, Enter, F1 to F12, the cursor block and the keypad give the PC's code
//    for their Shift, Ctrl or Alt state (pc::specialKey), whatever character the record carries
//    (Shift-Tab is 15, Ctrl-Left 115); on the keypad a character is NumLock's digit and is taken
//    as it is;
//  - Alt without Ctrl and a key of the typing block gives the PC's Alt code
//    (pc::altTypingKey: Alt-A is 30, Alt-1 is 120), Alt-Space a blank;
//  - any other record with a character gives that character in code page 437 (AltGr and dead
//    keys included: the console has composed it), control characters as they are;
//  - a release of Alt that carries a character is the end of an Alt-keypad entry: that
//    character.
std::optional<KeyPress> pcKeyOf(const ConsoleKeyRecord& record);

}  // namespace platform
