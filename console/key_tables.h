#pragma once
// Key presses and bytes of redirected standard input, translated into what the line editor does.

#include <cstdint>

#include "platform/keyboard.h"

namespace console {

// Codes that edit; the values are the control characters whose keys produce them.
enum class EditCode : std::uint8_t {
    wordLeft = 2,
    breakKey = 3,
    eraseToEnd = 5,
    wordRight = 6,
    backspace = 8,
    tab = 9,
    lineFeed = 10,  // does nothing
    home = 11,
    enter = 13,
    end = 14,
    insertToggle = 18,
    keyLineToggle = 20,
    eraseLine = 21,
    cursorRight = 28,
    cursorLeft = 29,
    del = 127,
};

// Whether taking this code leaves overwrite mode.
bool clearsInsertMode(EditCode code);

struct KeyResult {
    enum class Kind : std::uint8_t {
        nothing,      // the press is dropped
        typed,        // value: the character
        edit,         // value: the EditCode
        functionKey,  // value: 1..12
        bell,         // value: the code that has no action (7, 12, 26, 30, 31), or 0
    };
    Kind kind = Kind::nothing;
    std::uint8_t value = 0;

    static constexpr KeyResult nothing() { return {}; }
    static constexpr KeyResult typed(std::uint8_t c) { return {Kind::typed, c}; }
    static constexpr KeyResult edit(EditCode code) {
        return {Kind::edit, static_cast<std::uint8_t>(code)};
    }
    static constexpr KeyResult functionKey(std::uint8_t n) { return {Kind::functionKey, n}; }
    static constexpr KeyResult bell(std::uint8_t code = 0) { return {Kind::bell, code}; }
    EditCode editCode() const { return static_cast<EditCode>(value); }
    friend constexpr bool operator==(KeyResult, KeyResult) = default;
};

// A key press as the PC keyboard reports it.
KeyResult translateKey(platform::KeyPress press);

// A byte of redirected standard input: a typed character code, except that byte 0 is typed as
// 254, byte 254 sounds the bell, byte 253 is typed, and a line feed ends the line like a carriage
// return.
KeyResult translateInputByte(std::uint8_t byte);

}  // namespace console
