#pragma once
// The rules of the PC colour text display, one owner for every host and the console: the size a
// screen is fitted to, the attribute bits, the 16-colour palette and the cursor shapes.

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

// The screen's size as fitted to the cells the host has. Rows and columns count from 1.
namespace pc {

// The text window needs a row, and the row below it holds the function-key line; a third row
// keeps the window from being a single row. A host with fewer rows shows the screen clipped.
inline constexpr int minimumRows = 3;
inline constexpr int maximumRows = 255;  // the row fields of the screen are 8-bit

// 40 columns where the host has exactly 40, else 80 (wider hosts show 80, narrower ones clip).
constexpr int fitColumns(int hostColumns) {
    return hostColumns == 40 ? 40 : 80;
}
constexpr int fitRows(int hostRows) {
    return std::clamp(hostRows, minimumRows, maximumRows);
}

// An attribute: foreground in bits 0-3, background in bits 4-6, blink in bit 7.
using Attribute = std::uint8_t;
inline constexpr Attribute blinkBit = 0x80;
inline constexpr Attribute standardAttribute = 7;  // light grey on black

constexpr int foregroundOf(Attribute attribute) {
    return attribute & 0x0F;
}
constexpr int backgroundOf(Attribute attribute) {
    return (attribute >> 4) & 0x07;
}
constexpr bool blinks(Attribute attribute) {
    return (attribute & blinkBit) != 0;
}
// Colour 0..31 (16..31: blinking 0..15) on background 0..7 (taken modulo 8).
constexpr Attribute attributeOf(int foreground, int background) {
    return static_cast<Attribute>((foreground >= 16 ? blinkBit : 0) + 16 * (background % 8) +
                                  foreground % 16);
}

// The standard palette as 0xRRGGBB, by PC colour number: blue is bit 0, green bit 1, red bit 2,
// bright bit 3; colour 6 is brown.
inline constexpr std::array<std::uint32_t, 16> standardPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// PC colour n is ANSI colour ansiOrder[n & 7] (+ 8 when bright): the two orders swap red and
// blue. The order is its own inverse, so it also takes an ANSI colour back to the PC one.
inline constexpr std::array<int, 8> ansiOrder = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace pc

// A cursor shape as a PC display gives it: start scan line in the high byte, end scan line in
// the low byte, bit 13 set for a hidden cursor. A cell has scan lines 0 to 7.
using CursorShape = std::uint16_t;
inline constexpr CursorShape underlineCursor = 0x0707;  // the cell's bottom scan line
inline constexpr CursorShape lowerHalfCursor = 0x0407;  // lines 4 to 7 of 0..7
inline constexpr CursorShape cursorOffBit = 0x2000;
// The shape a display reports at start where it cannot read the terminal's own: showing the
// cursor with it gives the terminal its default back.
inline constexpr CursorShape startCursorShape = 0x0607;
inline constexpr int cursorScanLines = 8;

constexpr int cursorStartLine(CursorShape shape) {
    return (shape >> 8) & 0x1F;
}
constexpr int cursorEndLine(CursorShape shape) {
    return shape & 0x1F;
}
constexpr bool cursorHidden(CursorShape shape) {
    return (shape & cursorOffBit) != 0;
}
// A shape that covers only the cell's lowest scan lines (from line 6 on) shows as an underline
// where a terminal has only an underline and a block.
constexpr bool looksLikeUnderline(CursorShape shape) {
    return cursorStartLine(shape) >= 6;
}

}  // namespace platform
