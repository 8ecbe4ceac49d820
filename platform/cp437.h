#pragma once
// Code page 437, the PC display's character set: the glyph of each of its 256 codes as Unicode,
// a plain ASCII stand-in for terminals without UTF-8, and the way back from a typed character.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::cp437 {

// The glyph a PC screen shows for code: codes 1 to 31 and 127 as their symbols (1 is U+263A),
// 0 as a blank (U+0020) and 255 as a no-break space (U+00A0).
char32_t toUnicode(std::uint8_t code);

// toUnicode(code) in UTF-8: one to three bytes, never a control byte.
std::string_view toUtf8(std::uint8_t code);

// A printable ASCII character (32 to 126) that stands for code where the terminal cannot show
// UTF-8: code itself for 32 to 126, a blank for 0 and 255, a look-alike for the others.
char asciiStandIn(std::uint8_t code);

// The code whose glyph is codePoint, or empty when code page 437 has no glyph for it. U+0020
// gives 32 (code 0 shares that glyph); U+0000 to U+001F and U+007F give nothing.
std::optional<std::uint8_t> fromUnicode(char32_t codePoint);

}  // namespace platform::cp437
