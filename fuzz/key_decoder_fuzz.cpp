// The key decoder on arbitrary bytes: it never stalls (after a pause nothing is held, and the
// next byte is a key again), gives only keys a PC keyboard reports, reports only while they are
// expected, never more keys than bytes, and the same keys however the bytes are cut into reads.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/vt/key_decoder.h"

namespace {

using platform::KeyDecoder;
using platform::KeyPress;
using platform::TerminalInput;

void check(bool condition) {
    if (!condition) std::abort();
}

// The extended codes of the PC enhanced keyboard that stand for the keys a terminal can send.
constexpr std::array<bool, 256> pcExtendedCodes = [] {
    std::array<bool, 256> codes{};
    const auto range = [&codes](int first, int last) {
        for (int c = first; c <= last; ++c) codes[static_cast<std::size_t>(c)] = true;
    };
    range(3, 3);      // Ctrl-2
    range(14, 15);    // Alt-Backspace, Shift-Tab
    range(16, 28);    // Alt-Q .. Alt-], Alt-Enter
    range(30, 41);    // Alt-A .. Alt-`
    range(43, 53);    // Alt-\ .. Alt-/
    range(59, 68);    // F1 .. F10
    range(71, 73);    // Home, Up, PgUp
    range(75, 75);    // Left
    range(77, 77);    // Right
    range(79, 83);    // End, Down, PgDn, Ins, Del
    range(84, 113);   // Shift-, Ctrl-, Alt-F1 .. F10
    range(115, 119);  // Ctrl-Left, Ctrl-Right, Ctrl-End, Ctrl-PgDn, Ctrl-Home
    range(120, 131);  // Alt-1 .. Alt-=
    range(132, 141);  // Ctrl-PgUp, F11, F12 with their modifiers, Ctrl-Up
    range(145, 148);  // Ctrl-Down, Ctrl-Ins, Ctrl-Del, Ctrl-Tab
    range(151, 153);  // Alt-Home, Alt-Up, Alt-PgUp
    range(155, 155);  // Alt-Left
    range(157, 157);  // Alt-Right
    range(159, 163);  // Alt-End, Alt-Down, Alt-PgDn, Alt-Ins, Alt-Del
    range(165, 165);  // Alt-Tab
    return codes;
}();

void checkInput(const TerminalInput& in, bool reportsExpected) {
    switch (in.kind) {
        case TerminalInput::Kind::key:
            if (in.key.character != 0) {
                check(in.key.extended == 0);
            } else {
                check(pcExtendedCodes[in.key.extended]);  // never the break key
            }
            break;
        case TerminalInput::Kind::cursorReport:
            check(reportsExpected);
            check(in.row >= 1 && in.row <= 9999 && in.column >= 1 && in.column <= 9999);
            break;
        case TerminalInput::Kind::deviceAttributes:
            check(reportsExpected);
            break;
        case TerminalInput::Kind::modeReport:
        case TerminalInput::Kind::styleReport:
            check(reportsExpected);
            break;
    }
}

bool same(const TerminalInput& a, const TerminalInput& b) {
    return a.kind == b.kind && a.key == b.key && a.row == b.row && a.column == b.column &&
           a.mode == b.mode && a.value == b.value && a.style == b.style;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the modes and seeds the cuts; the rest is the terminal's bytes.
    const bool reports = data[0] & 1U;
    const bool linuxKeypad = data[0] & 2U;
    std::uint32_t seed = data[0] * 2654435761U + static_cast<std::uint32_t>(size);
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    KeyDecoder whole;
    whole.expectReports(reports);
    whole.linuxKeypad(linuxKeypad);
    std::vector<TerminalInput> expected;
    whole.feed(bytes, expected);
    whole.pause(expected);
    check(!whole.pending());
    check(expected.size() <= bytes.size());
    for (const TerminalInput& in : expected) checkInput(in, reports);

    // The same bytes in pieces, each read into a fresh buffer, with pauses wherever nothing is
    // held (such a pause must change nothing).
    KeyDecoder pieces;
    pieces.expectReports(reports);
    pieces.linuxKeypad(linuxKeypad);
    std::vector<TerminalInput> gathered;
    std::size_t at = 0;
    while (at < bytes.size()) {
        seed = seed * 1103515245U + 12345U;
        const std::size_t length = std::min<std::size_t>(1 + (seed >> 16) % 8, bytes.size() - at);
        std::vector<TerminalInput> read;
        pieces.feed(bytes.subspan(at, length), read);
        at += length;
        if (!pieces.pending()) {
            const std::size_t before = read.size();
            pieces.pause(read);
            check(read.size() == before);
        }
        gathered.insert(gathered.end(), read.begin(), read.end());
    }
    pieces.pause(gathered);
    check(gathered.size() == expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) check(same(gathered[i], expected[i]));

    // No stall: after the pause a plain byte is a key at once.
    std::vector<TerminalInput> after;
    pieces.feed('x', after);
    check(after.size() == 1 && after[0].kind == TerminalInput::Kind::key &&
          after[0].key == KeyPress::typed('x'));
    return 0;
}
