#include "platform/vt/key_sequences.h"

#include <array>
#include <cassert>
#include <string_view>

#include "platform/pc_keyboard.h"
#include "platform/pc_keys.h"

namespace platform {

namespace {

constexpr KeyPress ext(std::uint8_t code) {
    return KeyPress::extendedKey(code);
}
constexpr KeyPress f(int n) {
    return ext(pc::functionKey(n).plain);
}
constexpr KeyPress typed(char c) {
    return KeyPress::typed(static_cast<std::uint8_t>(c));
}

constexpr KeySequence csi(std::uint8_t number, char final, KeyPress key,
                          std::uint8_t modifiers = 0) {
    return {Introducer::csi, number, final, key, modifiers};
}
constexpr KeySequence ss3(char final, KeyPress key, std::uint8_t modifiers = 0) {
    return {Introducer::ss3, 0, final, key, modifiers};
}
constexpr KeySequence linuxFunction(char final, KeyPress key) {
    return {Introducer::linuxFunction, 0, final, key, 0};
}

using modifier::ctrl;
using modifier::shift;

// Some byte strings mean different keys on different terminals; each decodes to one key:
// - SS3 C and SS3 D are Right and Left (application cursor mode, the mode of the run), although
//   PuTTY sends them for Ctrl-Right and Ctrl-Left in normal mode (in application mode it sends
//   CSI C and CSI D for those, so PuTTY has no word moves during the run).
// - CSI H and CSI 1~ are Home; st sends them for Ctrl-Home too, having none of its own.
// - CSI A and CSI B are Up and Down; PuTTY's Shift-Up and Shift-Down are the same keys on a PC.
// - CSI 23~ and CSI 24~ are F11 and F12, also VT220-style Shift-F1 and Shift-F2 (below).
// - CSI 1;2R and CSI 1;5R are Shift-F3 and Ctrl-F3 unless the decoder expects a cursor report.
// - LF, which tmux sends for keypad Enter outside keypad-transmit mode, stays Ctrl-J.
constexpr KeySequence sequences[] = {
    // Cursor keys in normal cursor mode (xterm family, rxvt, Linux console, tmux, screen), and
    // CSI 1;m x with a modifier.
    csi(0, 'A', ext(pc::up)),
    csi(1, 'A', ext(pc::up)),
    csi(0, 'B', ext(pc::down)),
    csi(1, 'B', ext(pc::down)),
    csi(0, 'C', ext(pc::right)),
    csi(1, 'C', ext(pc::right)),
    csi(0, 'D', ext(pc::left)),
    csi(1, 'D', ext(pc::left)),
    csi(0, 'H', ext(pc::home)),
    csi(1, 'H', ext(pc::home)),
    csi(0, 'F', ext(pc::end)),
    csi(1, 'F', ext(pc::end)),
    // F1 to F4 with a modifier (xterm family); CSI P alone is st's Delete, below.
    csi(1, 'P', f(1)),
    csi(1, 'Q', f(2)),
    csi(1, 'R', f(3)),
    csi(1, 'S', f(4)),
    csi(0, 'Z', ext(pc::backTab)),
    csi(1, 'Z', ext(pc::backTab)),
    // rxvt: Shift with an arrow.
    csi(0, 'a', ext(pc::up), shift),
    csi(0, 'b', ext(pc::down), shift),
    csi(0, 'c', ext(pc::right), shift),
    csi(0, 'd', ext(pc::left), shift),
    // st while the keypad is not in application mode.
    csi(0, 'P', ext(pc::del)),
    csi(4, 'h', ext(pc::insert)),
    csi(0, 'M', ext(pc::del), ctrl),
    csi(0, 'L', ext(pc::insert), ctrl),
    csi(0, 'J', ext(pc::end), ctrl),
    csi(0, 'K', ext(pc::end), shift),
    csi(2, 'J', ext(pc::home), shift),
    csi(2, 'K', ext(pc::del), shift),
    // The editing keypad and the function keys as a VT220 numbers them (CSI n ~). 7 and 8 are
    // rxvt's Home and End; 11 to 14 rxvt's and PuTTY's F1 to F4. On VT220-style terminals Shift
    // adds ten to the function key: Shift-F1 and Shift-F2 send F11 and F12 (23, 24: taken as
    // F11 and F12, both of which do nothing), Shift-F3 to Shift-F10 send 25 to 34.
    csi(1, '~', ext(pc::home)),
    csi(2, '~', ext(pc::insert)),
    csi(3, '~', ext(pc::del)),
    csi(4, '~', ext(pc::end)),
    csi(5, '~', ext(pc::pageUp)),
    csi(6, '~', ext(pc::pageDown)),
    csi(7, '~', ext(pc::home)),
    csi(8, '~', ext(pc::end)),
    csi(11, '~', f(1)),
    csi(12, '~', f(2)),
    csi(13, '~', f(3)),
    csi(14, '~', f(4)),
    csi(15, '~', f(5)),
    csi(17, '~', f(6)),
    csi(18, '~', f(7)),
    csi(19, '~', f(8)),
    csi(20, '~', f(9)),
    csi(21, '~', f(10)),
    csi(23, '~', f(11)),
    csi(24, '~', f(12)),
    csi(25, '~', f(3), shift),
    csi(26, '~', f(4), shift),
    csi(28, '~', f(5), shift),
    csi(29, '~', f(6), shift),
    csi(31, '~', f(7), shift),
    csi(32, '~', f(8), shift),
    csi(33, '~', f(9), shift),
    csi(34, '~', f(10), shift),
    // Application cursor mode (after ESC [ ? 1 h) and F1 to F4 of the xterm family and tmux;
    // the old konsole and GNOME entries add a modifier parameter (SS3 2P, SS3 1;2P).
    ss3('A', ext(pc::up)),
    ss3('B', ext(pc::down)),
    ss3('C', ext(pc::right)),
    ss3('D', ext(pc::left)),
    ss3('H', ext(pc::home)),
    ss3('F', ext(pc::end)),
    ss3('P', f(1)),
    ss3('Q', f(2)),
    ss3('R', f(3)),
    ss3('S', f(4)),
    // rxvt: Ctrl with an arrow.
    ss3('a', ext(pc::up), ctrl),
    ss3('b', ext(pc::down), ctrl),
    ss3('c', ext(pc::right), ctrl),
    ss3('d', ext(pc::left), ctrl),
    // The numeric keypad in application mode (after ESC =): its characters, so that numbers
    // typed on it work.
    ss3('M', typed('\r')),
    ss3('j', typed('*')),
    ss3('k', typed('+')),
    ss3('l', typed(',')),
    ss3('m', typed('-')),
    ss3('n', typed('.')),
    ss3('o', typed('/')),
    ss3('p', typed('0')),
    ss3('q', typed('1')),
    ss3('r', typed('2')),
    ss3('s', typed('3')),
    ss3('t', typed('4')),
    ss3('u', typed('5')),
    ss3('v', typed('6')),
    ss3('w', typed('7')),
    ss3('x', typed('8')),
    ss3('y', typed('9')),
    // The Linux console's F1 to F5.
    linuxFunction('A', f(1)),
    linuxFunction('B', f(2)),
    linuxFunction('C', f(3)),
    linuxFunction('D', f(4)),
    linuxFunction('E', f(5)),
};

// The Linux console's application keypad: ahead of the rows above while the terminal is known to
// be the Linux console.
constexpr KeySequence linuxKeypad[] = {
    ss3('l', typed('+')),
    ss3('Q', typed('/')),
    ss3('R', typed('*')),
    ss3('S', typed('-')),
};

const KeySequence* find(std::span<const KeySequence> rows, Introducer introducer, unsigned number,
                        char final) {
    for (const KeySequence& row : rows) {
        if (row.introducer == introducer && row.number == number && row.final == final) {
            return &row;
        }
    }
    return nullptr;
}

// The scan code of the key that types each printable ASCII character on a US keyboard, with
// Shift or without; 0 for the other bytes.
constexpr std::array<std::uint8_t, 128> scanCodes = [] {
    std::array<std::uint8_t, 128> codes{};
    const auto row = [&codes](std::string_view keys, std::uint8_t first) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            codes[static_cast<std::uint8_t>(keys[i])] = static_cast<std::uint8_t>(first + i);
        }
    };
    row("1234567890-=", pc::scan::digit1);
    row("qwertyuiop[]", pc::scan::q);
    row("asdfghjkl;'`", pc::scan::a);
    row("\\zxcvbnm,./", pc::scan::backslash);
    codes[' '] = pc::scan::space;
    constexpr std::string_view plain = "`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./";
    constexpr std::string_view shifted = "~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?";
    for (std::size_t i = 0; i < plain.size(); ++i) {
        codes[static_cast<std::uint8_t>(shifted[i])] = codes[static_cast<std::uint8_t>(plain[i])];
    }
    return codes;
}();

static_assert(
    [] {
        for (unsigned c = ' '; c <= '~'; ++c) {
            if (!pc::altTypingKey(scanCodes[c])) return false;
        }
        return true;
    }(),
    "every printable key has an Alt code");

}  // namespace

std::span<const KeySequence> keySequences() {
    return sequences;
}

const KeySequence* findKeySequence(Introducer introducer, unsigned number, char final,
                                   bool linuxKeypadOn) {
    if (linuxKeypadOn) {
        if (const KeySequence* row = find(linuxKeypad, introducer, number, final)) return row;
    }
    return find(sequences, introducer, number, final);
}

KeyPress altKey(std::uint8_t printable) {
    assert(printable >= ' ' && printable <= '~');
    return *pc::altTypingKey(scanCodes[printable & 0x7F]);
}

}  // namespace platform
