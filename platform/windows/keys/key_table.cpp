#include "platform/windows/keys/key_table.h"

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr std::uint16_t altVirtualKey = 0x12;  // VK_MENU

// One key's PC codes: a character, or character 0 and an extended code; {0, 0} is no key.
struct Codes {
    std::uint8_t character;
    std::uint8_t extended;
};
constexpr Codes none{0, 0};
constexpr Codes ch(char c) {
    return {static_cast<std::uint8_t>(c), 0};
}
constexpr Codes ext(std::uint8_t code) {
    return {0, code};
}

struct KeyRow {
    std::uint16_t scanCode;
    bool enhanced;
    bool keypad;  // NumLock's digits and point arrive as characters
    Codes plain, shift, ctrl, alt;
};

// The PC keyboard's codes by scan code. On the numeric keypad Alt types a character code in
// decimal, which the console composes itself, so those keys have no Alt code of their own; the
// grey twins of the enhanced keyboard have.
constexpr KeyRow rows[] = {
    {0x01, false, false, ch(27), ch(27), ch(27), ext(1)},          // Esc
    {0x0E, false, false, ch(8), ch(8), ch(127), ext(14)},          // Backspace
    {0x0F, false, false, ch(9), ext(15), ext(148), ext(165)},      // Tab
    {0x1C, false, false, ch(13), ch(13), ch(10), ext(28)},         // Enter
    {0x1C, true, false, ch(13), ch(13), ch(10), ext(166)},         // keypad Enter
    {0x35, true, false, ch('/'), ch('/'), ext(149), ext(164)},     // keypad /
    {0x37, false, false, ch('*'), ch('*'), ext(150), ext(55)},     // keypad *
    {0x4A, false, false, ch('-'), ch('-'), ext(142), ext(74)},     // keypad -
    {0x4E, false, false, ch('+'), ch('+'), ext(144), ext(78)},     // keypad +
    {0x3B, false, false, ext(59), ext(84), ext(94), ext(104)},     // F1
    {0x3C, false, false, ext(60), ext(85), ext(95), ext(105)},     // F2
    {0x3D, false, false, ext(61), ext(86), ext(96), ext(106)},     // F3
    {0x3E, false, false, ext(62), ext(87), ext(97), ext(107)},     // F4
    {0x3F, false, false, ext(63), ext(88), ext(98), ext(108)},     // F5
    {0x40, false, false, ext(64), ext(89), ext(99), ext(109)},     // F6
    {0x41, false, false, ext(65), ext(90), ext(100), ext(110)},    // F7
    {0x42, false, false, ext(66), ext(91), ext(101), ext(111)},    // F8
    {0x43, false, false, ext(67), ext(92), ext(102), ext(112)},    // F9
    {0x44, false, false, ext(68), ext(93), ext(103), ext(113)},    // F10
    {0x57, false, false, ext(133), ext(135), ext(137), ext(139)},  // F11
    {0x58, false, false, ext(134), ext(136), ext(138), ext(140)},  // F12
    {0x47, false, true, ext(71), ext(71), ext(119), none},         // keypad Home
    {0x48, false, true, ext(72), ext(72), ext(141), none},         // keypad Up
    {0x49, false, true, ext(73), ext(73), ext(132), none},         // keypad PgUp
    {0x4B, false, true, ext(75), ext(75), ext(115), none},         // keypad Left
    {0x4C, false, true, none, none, ext(143), none},               // keypad 5
    {0x4D, false, true, ext(77), ext(77), ext(116), none},         // keypad Right
    {0x4F, false, true, ext(79), ext(79), ext(117), none},         // keypad End
    {0x50, false, true, ext(80), ext(80), ext(145), none},         // keypad Down
    {0x51, false, true, ext(81), ext(81), ext(118), none},         // keypad PgDn
    {0x52, false, true, ext(82), ext(82), ext(146), none},         // keypad Ins
    {0x53, false, true, ext(83), ext(83), ext(147), none},         // keypad Del
    {0x47, true, false, ext(71), ext(71), ext(119), ext(151)},     // Home
    {0x48, true, false, ext(72), ext(72), ext(141), ext(152)},     // Up
    {0x49, true, false, ext(73), ext(73), ext(132), ext(153)},     // PgUp
    {0x4B, true, false, ext(75), ext(75), ext(115), ext(155)},     // Left
    {0x4D, true, false, ext(77), ext(77), ext(116), ext(157)},     // Right
    {0x4F, true, false, ext(79), ext(79), ext(117), ext(159)},     // End
    {0x50, true, false, ext(80), ext(80), ext(145), ext(160)},     // Down
    {0x51, true, false, ext(81), ext(81), ext(118), ext(161)},     // PgDn
    {0x52, true, false, ext(82), ext(82), ext(146), ext(162)},     // Ins
    {0x53, true, false, ext(83), ext(83), ext(147), ext(163)},     // Del
};

const KeyRow* findRow(std::uint16_t scanCode, bool enhanced) {
    for (const KeyRow& row : rows) {
        if (row.scanCode == scanCode && row.enhanced == enhanced) return &row;
    }
    return nullptr;
}

std::optional<KeyPress> pressOf(Codes codes) {
    if (codes.character == 0 && codes.extended == 0) return std::nullopt;
    return KeyPress{codes.character, codes.extended};
}

// The typed character in code page 437; control characters (Ctrl with a letter) as they are.
std::optional<KeyPress> characterOf(char16_t character) {
    if (character < 0x20 || character == 0x7F) {
        return KeyPress::typed(static_cast<std::uint8_t>(character));
    }
    if (const auto code = cp437::fromUnicode(character)) return KeyPress::typed(*code);
    return std::nullopt;
}

// Alt with a key of the typing block: the PC gives the key's scan code, except on the digit row.
std::optional<KeyPress> altCodeOf(std::uint16_t scanCode) {
    constexpr std::uint16_t digitRowFirst = 0x02, digitRowLast = 0x0D;  // 1 to =
    constexpr std::uint8_t altDigitRowFirst = 120;
    constexpr std::uint16_t space = 0x39;
    if (scanCode >= digitRowFirst && scanCode <= digitRowLast) {
        return KeyPress::extendedKey(
            static_cast<std::uint8_t>(altDigitRowFirst + scanCode - digitRowFirst));
    }
    if (scanCode == space) return KeyPress::typed(' ');
    if (scanCode >= 0x10 && scanCode <= 0x35) {  // Q to /
        return KeyPress::extendedKey(static_cast<std::uint8_t>(scanCode));
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyPress> pcKeyOf(const ConsoleKeyRecord& record) {
    if (!record.keyDown) {
        if (record.virtualKey == altVirtualKey && record.character != 0) {
            return characterOf(record.character);
        }
        return std::nullopt;
    }
    const bool alt = (record.controlKeys & (controlKey::leftAlt | controlKey::rightAlt)) != 0;
    const bool ctrl = (record.controlKeys & (controlKey::leftCtrl | controlKey::rightCtrl)) != 0;
    const bool shift = (record.controlKeys & controlKey::shift) != 0;
    const bool enhanced = (record.controlKeys & controlKey::enhanced) != 0;
    // AltGr is Ctrl and Alt together; the character it gives is the key.
    const bool altGrCharacter = alt && ctrl && record.character != 0;
    if (const KeyRow* row = findRow(record.scanCode, enhanced); row && !altGrCharacter) {
        if (row->keypad && record.character != 0) return characterOf(record.character);
        if (alt) return pressOf(row->alt);
        if (ctrl) return pressOf(row->ctrl);
        return pressOf(shift ? row->shift : row->plain);
    }
    if (record.character == 0) return std::nullopt;
    if (alt && !ctrl) return altCodeOf(record.scanCode);
    return characterOf(record.character);
}

}  // namespace platform
