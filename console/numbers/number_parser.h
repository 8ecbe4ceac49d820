#pragma once
// Reading a number item from a typed line.
//
// A line ends at the end of the view or at its first zero byte, whichever comes first, so a
// whole zero-terminated buffer may be passed. Blanks are space, tab and line feed; from the start
// of a decimal item to the position returned, carriage return counts as a blank too.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// What became of an item: a value, or the reason it is refused. The input turns a refusal into
// its message and asks for the line again; nothing is raised.
enum class ParseOutcome : std::uint8_t {
    ok,
    overflow,      // error 6: beyond the double range, or rounding to single overflows
    typeMismatch,  // error 13: a "%" or "&" suffix on an item that does not qualify
};

struct ScannedNumber {
    float value = 0;
    ParseOutcome outcome = ParseOutcome::ok;
    std::size_t next = 0;  // just after the item and its trailing blanks
    char found = 0;        // the character there, letters as capitals; 0 at the end of the line
};

// Pure: reads one numeric item of line from start on. Raises nothing.
// requires start <= line.size() (a larger start reads as the end of the line, next = line.size()).
// Decimal items: digits after the 18th significant one are dropped, not rounded; the value
// digits × 10^k is rounded once to a 64-bit significand, then to double, then to single, each
// to nearest with ties to even. Radix items (&H, &O, &): when the digits pass 32 bits, the item
// ends after the digit that overflows and keeps the low 32 bits of all the digits read; no
// suffix is read after it.
ScannedNumber scanNumber(std::string_view line, std::size_t start);

}  // namespace console
