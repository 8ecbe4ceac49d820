#pragma once
// The control sequences the ANSI display sends, as pure functions: each appends its bytes to out
// or returns them (CSI = ESC [).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc_display.h"

namespace platform::vt {

// CSI r ; c H (CUP), a parameter of 1 left out at the end: CSI r H at column 1, CSI H at the top
// left.
void appendCursorPosition(std::string& out, int row, int column);
// The length of that sequence.
int cursorPositionLength(int row, int column);
// CSI t ; b r (DECSTBM): the scroll region over rows top..bottom; homes the cursor.
void appendScrollRegion(std::string& out, int top, int bottom);
// The whole screen as the scroll region again; homes the cursor.
inline constexpr std::string_view wholeScreenRegion = "\x1b[r";
// CSI ? mode h / l (DECSET, DECRST).
void appendDecMode(std::string& out, int mode, bool set);

// The SGR sequence that takes the terminal's colours from attribute `from` to `to`: only the
// parts that differ, or, when from is empty (not known), a reset followed by all of them. Empty
// when nothing differs. Colours 8 to 15 are the bright SGR 90-97; with trueColour the standard
// palette's values as 38;2 and 48;2. Blink is 5, steady 25.
std::string sgrChange(std::optional<pc::Attribute> from, pc::Attribute to, bool trueColour);
inline constexpr std::string_view sgrReset = "\x1b[0m";

// CSI Ps SP q (DECSCUSR): 0 the terminal's default, 1 blinking block, 3 blinking underline.
std::string cursorStyle(int ps);
inline constexpr int blockStyle = 1;
inline constexpr int underlineStyle = 3;
// The Linux console's CSI ? Ps c: 2 underline, 4 lower half, 0 its default.
inline constexpr std::string_view linuxUnderline = "\x1b[?2c";
inline constexpr std::string_view linuxLowerHalf = "\x1b[?4c";
inline constexpr std::string_view linuxDefaultShape = "\x1b[?0c";

// A character code's glyph: code page 437 as UTF-8, or its ASCII stand-in; never a control byte
// (0x00-0x1F, 0x7F).
void appendGlyph(std::string& out, std::uint8_t code, bool utf8);
// Whether the glyph is one byte of printable ASCII, one cell wide on every terminal.
constexpr bool isPlainAscii(std::uint8_t code) {
    return code >= 0x20 && code < 0x7F;
}

}  // namespace platform::vt
