#include "console/key_tables.h"

#include "platform/pc_keys.h"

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

// Keys without a character code, by their extended (scan) code. Up and Down sound the bell with
// the codes of Ctrl-6 and Ctrl-minus, Ctrl-PgDn and Ctrl-Home with those of Ctrl-Z and Ctrl-L.
KeyResult extendedKey(std::uint8_t code) {
    namespace pc = platform::pc;
    if (within(code, pc::f1, pc::f10)) {
        return KeyResult::functionKey(static_cast<std::uint8_t>(code - pc::f1 + 1));
    }
    switch (code) {
        case pc::f11:
            return KeyResult::functionKey(11);
        case pc::f12:
            return KeyResult::functionKey(12);
        case pc::home:
            return KeyResult::edit(EditCode::home);
        case pc::up:
            return KeyResult::bell(30);
        case pc::left:
            return KeyResult::edit(EditCode::cursorLeft);
        case pc::right:
            return KeyResult::edit(EditCode::cursorRight);
        case pc::end:
            return KeyResult::edit(EditCode::end);
        case pc::down:
            return KeyResult::bell(31);
        case pc::insert:
            return KeyResult::edit(EditCode::insertToggle);
        case pc::del:
            return KeyResult::edit(EditCode::del);
        case pc::cursorLeft.ctrl:
            return KeyResult::edit(EditCode::wordLeft);
        case pc::cursorRight.ctrl:
            return KeyResult::edit(EditCode::wordRight);
        case pc::endKey.ctrl:
            return KeyResult::edit(EditCode::eraseToEnd);
        case pc::pageDownKey.ctrl:
            return KeyResult::bell(26);
        case pc::homeKey.ctrl:
            return KeyResult::bell(12);
        case pc::ctrl2:
        case pc::backTab:
        case pc::pageUp:
        case pc::pageDown:
        case pc::ctrlPrintScreen:
        case pc::pageUpKey.ctrl:
            return KeyResult::bell();
        default:
            break;
    }
    if (within(code, pc::altQ, pc::altP) || within(code, pc::altA, pc::altL) ||
        within(code, pc::altZ, pc::altM)) {
        return KeyResult::bell();  // Alt-letters
    }
    if (within(code, pc::shiftF1, pc::altF10) || within(code, pc::shiftF11, pc::altF12)) {
        return KeyResult::bell();  // Shift-, Ctrl-, Alt-F1 to F12
    }
    if (within(code, pc::alt1, pc::altEquals)) return KeyResult::bell();  // Alt-1 to Alt-=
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
