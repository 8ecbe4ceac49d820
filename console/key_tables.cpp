#include "console/key_tables.h"

namespace console {
namespace {

// Characters 1..31; index 0 is unused (character 0 means an extended code or the break key).
constexpr KeyResult controlCharacters[32] = {
    KeyResult::nothing(),
    KeyResult::typed(1),                       // Ctrl-A
    KeyResult::edit(EditCode::wordLeft),       // Ctrl-B
    KeyResult::edit(EditCode::breakKey),       // Ctrl-C
    KeyResult::typed(4),                       // Ctrl-D
    KeyResult::edit(EditCode::eraseToEnd),     // Ctrl-E
    KeyResult::edit(EditCode::wordRight),      // Ctrl-F
    KeyResult::bell(7),                        // Ctrl-G
    KeyResult::edit(EditCode::backspace),      // Backspace, Ctrl-H
    KeyResult::edit(EditCode::tab),            // Tab, Ctrl-I
    KeyResult::edit(EditCode::lineFeed),       // Ctrl-J
    KeyResult::edit(EditCode::home),           // Ctrl-K
    KeyResult::bell(12),                       // Ctrl-L
    KeyResult::edit(EditCode::enter),          // Enter, Ctrl-M
    KeyResult::edit(EditCode::end),            // Ctrl-N
    KeyResult::typed(15),                      // Ctrl-O
    KeyResult::typed(16),                      // Ctrl-P
    KeyResult::typed(17),                      // Ctrl-Q
    KeyResult::edit(EditCode::insertToggle),   // Ctrl-R
    KeyResult::typed(19),                      // Ctrl-S
    KeyResult::edit(EditCode::keyLineToggle),  // Ctrl-T
    KeyResult::edit(EditCode::eraseLine),      // Ctrl-U
    KeyResult::typed(22),                      // Ctrl-V
    KeyResult::typed(23),                      // Ctrl-W
    KeyResult::typed(24),                      // Ctrl-X
    KeyResult::typed(25),                      // Ctrl-Y
    KeyResult::typed(26),                      // Ctrl-Z
    KeyResult::edit(EditCode::eraseLine),      // Esc
    KeyResult::edit(EditCode::cursorRight),    // Ctrl-backslash
    KeyResult::edit(EditCode::cursorLeft),     // Ctrl-]
    KeyResult::bell(30),                       // Ctrl-6
    KeyResult::bell(31),                       // Ctrl-minus
};

constexpr bool within(std::uint8_t code, int low, int high) {
    return code >= low && code <= high;
}

// Keys without a character code, by their extended (scan) code.
KeyResult extendedKey(std::uint8_t code) {
    if (within(code, 59, 68)) return KeyResult::functionKey(static_cast<std::uint8_t>(code - 58));
    switch (code) {
        case 133:  // F11
        case 134:  // F12
            return KeyResult::functionKey(static_cast<std::uint8_t>(code - 122));
        case 71:
            return KeyResult::edit(EditCode::home);
        case 72:  // Up
            return KeyResult::bell(30);
        case 75:
            return KeyResult::edit(EditCode::cursorLeft);
        case 77:
            return KeyResult::edit(EditCode::cursorRight);
        case 79:
            return KeyResult::edit(EditCode::end);
        case 80:  // Down
            return KeyResult::bell(31);
        case 82:  // Ins
            return KeyResult::edit(EditCode::insertToggle);
        case 83:  // Del
            return KeyResult::edit(EditCode::del);
        case 115:  // Ctrl-Left
            return KeyResult::edit(EditCode::wordLeft);
        case 116:  // Ctrl-Right
            return KeyResult::edit(EditCode::wordRight);
        case 117:  // Ctrl-End
            return KeyResult::edit(EditCode::eraseToEnd);
        case 118:  // Ctrl-PgDn
            return KeyResult::bell(26);
        case 119:  // Ctrl-Home
            return KeyResult::bell(12);
        case 3:    // Ctrl-2
        case 15:   // Shift-Tab
        case 73:   // PgUp
        case 81:   // PgDn
        case 114:  // Ctrl-PrtSc
        case 132:  // Ctrl-PgUp
            return KeyResult::bell();
        default:
            break;
    }
    if (within(code, 16, 25) || within(code, 30, 38) || within(code, 44, 50)) {
        return KeyResult::bell();  // Alt-letters
    }
    if (within(code, 84, 113) || within(code, 135, 140)) {
        return KeyResult::bell();  // Shift-, Ctrl-, Alt-F1 to F12
    }
    if (within(code, 120, 131)) return KeyResult::bell();  // Alt-1 to Alt-=
    return KeyResult::nothing();
}

}  // namespace

bool clearsInsertMode(EditCode code) {
    switch (code) {
        case EditCode::backspace:
        case EditCode::tab:
        case EditCode::insertToggle:
        case EditCode::keyLineToggle:
        case EditCode::del:
            return false;
        default:
            return true;
    }
}

KeyResult translateKey(platform::KeyPress press) {
    if (press.isBreak()) return KeyResult::edit(EditCode::breakKey);
    // The grey cursor-block keys of the enhanced keyboard act like their numeric-pad twins.
    const bool greyKey = (press.character == 224 || press.character == 240) && press.extended != 0;
    if (press.character == 0 || greyKey) return extendedKey(press.extended);
    if (press.character == 253) return KeyResult::nothing();
    if (press.character >= 32) return KeyResult::typed(press.character);
    return controlCharacters[press.character];
}

KeyResult translateInputByte(std::uint8_t byte) {
    switch (byte) {
        case 0:
            return KeyResult::typed(254);
        case 10:
            return KeyResult::edit(EditCode::enter);
        case 253:
            return KeyResult::typed(253);
        case 254:
            return KeyResult::bell();
        default:
            return translateKey(platform::KeyPress::typed(byte));
    }
}

}  // namespace console
