#include "platform/pc_keyboard.h"

namespace platform::pc {
namespace {

// One press of the table: a character, or character 0 and an extended code; {0, 0} is none.
struct Codes {
    std::uint8_t character;
    std::uint8_t extended;
};
constexpr Codes none{0, 0};
constexpr Codes ch(std::uint8_t c) {
    return {c, 0};
}
constexpr Codes ext(std::uint8_t code) {
    return {0, code};
}

// The PC ranks Alt over Ctrl over Shift: Ctrl-Shift-F1 is Ctrl-F1, Ctrl-Alt-Left Alt-Left.
template <typename Key>
auto held(const Key& key, std::uint8_t modifiers) {
    if (modifiers & modifier::alt) return key.alt;
    if (modifiers & modifier::ctrl) return key.ctrl;
    if (modifiers & modifier::shift) return key.shift;
    return key.plain;
}

struct Row {
    std::uint8_t scanCode;
    bool enhanced;
    bool numLock;
    Codes plain, shift, ctrl, alt;
};

// A key of the cursor block or a function key, as pc_keys.h gives its codes.
constexpr Row modified(std::uint8_t scanCode, bool enhanced, const ModifiedKey& key) {
    return {scanCode, enhanced, false, ext(key.plain), ext(key.shift), ext(key.ctrl), ext(key.alt)};
}
// A key of the numeric keypad that is also a key of the cursor block: with Alt it has no code.
constexpr Row keypad(std::uint8_t scanCode, const ModifiedKey& key) {
    return {scanCode, false, true, ext(key.plain), ext(key.shift), ext(key.ctrl), none};
}
// A key of the numeric keypad that types a character alone and with Shift.
constexpr Row typing(std::uint8_t scanCode, bool enhanced, char c, const CtrlAltKey& key) {
    const auto character = static_cast<std::uint8_t>(c);
    return {scanCode, enhanced, false, ch(character), ch(character), ext(key.ctrl), ext(key.alt)};
}
// F1 to F12: the scan codes of F11 and F12 come after those of the keypad.
constexpr Row function(int n) {
    const int scanCode = n <= 10 ? scan::f1 + n - 1 : scan::f11 + n - 11;
    return modified(static_cast<std::uint8_t>(scanCode), false, functionKey(n));
}

constexpr Row rows[] = {
    {scan::esc, false, false, ch(escCharacter), ch(escCharacter), ch(escCharacter), ext(altEsc)},
    {scan::backspace, false, false, ch(backspaceCharacter), ch(backspaceCharacter),
     ch(deleteCharacter), ext(altBackspace)},
    {scan::tab, false, false, ch(tabCharacter), ext(backTabKey.shift), ext(backTabKey.ctrl),
     ext(backTabKey.alt)},
    {scan::enter, false, false, ch(enterCharacter), ch(enterCharacter), ch(lineFeedCharacter),
     ext(altEnter)},
    {scan::enter, true, false, ch(enterCharacter), ch(enterCharacter), ch(lineFeedCharacter),
     ext(altKeypadEnter)},
    typing(scan::slash, true, '/', keypadSlash),
    typing(scan::keypadStar, false, '*', keypadStar),
    typing(scan::keypadMinus, false, '-', keypadMinus),
    typing(scan::keypadPlus, false, '+', keypadPlus),
    function(1),
    function(2),
    function(3),
    function(4),
    function(5),
    function(6),
    function(7),
    function(8),
    function(9),
    function(10),
    function(11),
    function(12),
    keypad(scan::home, homeKey),
    keypad(scan::up, cursorUp),
    keypad(scan::pageUp, pageUpKey),
    keypad(scan::left, cursorLeft),
    {scan::keypad5, false, true, none, none, ext(ctrlKeypad5), none},
    keypad(scan::right, cursorRight),
    keypad(scan::end, endKey),
    keypad(scan::down, cursorDown),
    keypad(scan::pageDown, pageDownKey),
    keypad(scan::insert, insertKey),
    keypad(scan::del, delKey),
    modified(scan::home, true, homeKey),
    modified(scan::up, true, cursorUp),
    modified(scan::pageUp, true, pageUpKey),
    modified(scan::left, true, cursorLeft),
    modified(scan::right, true, cursorRight),
    modified(scan::end, true, endKey),
    modified(scan::down, true, cursorDown),
    modified(scan::pageDown, true, pageDownKey),
    modified(scan::insert, true, insertKey),
    modified(scan::del, true, delKey),
};

// On the rows of letters the Alt code is the scan code (altTypingKey).
static_assert(altQ == scan::q && altP == scan::q + 9 && altA == scan::a && altL == scan::a + 8 &&
              altZ == scan::backslash + 1 && altM == scan::backslash + 7);
static_assert(altEquals - alt1 == scan::equals - scan::digit1);

}  // namespace

std::optional<SpecialKey> specialKey(std::uint8_t scanCode, bool enhanced, std::uint8_t modifiers) {
    for (const Row& row : rows) {
        if (row.scanCode != scanCode || row.enhanced != enhanced) continue;
        const Codes codes = held(row, modifiers);
        SpecialKey key;
        key.numLock = row.numLock;
        if (codes.character != 0 || codes.extended != 0) {
            key.press = KeyPress{codes.character, codes.extended};
        }
        return key;
    }
    return std::nullopt;
}

KeyPress withModifiers(KeyPress key, std::uint8_t modifiers) {
    if (key.character != 0 || modifiers == 0) return key;
    for (const ModifiedKey& m : modifiedKeys) {
        if (m.plain == key.extended) return KeyPress::extendedKey(held(m, modifiers));
    }
    return key;
}

}  // namespace platform::pc
