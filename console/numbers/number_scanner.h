#pragma once
// The number core's scanner of a number item, whole: every form of a decimal item and the radix
// items. The parser's short path for the common form stands in front of it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/numbers/decimal_to_single.h"
#include "console/numbers/number_parser.h"

namespace console::scanning {

inline constexpr int maxDigits = 18;  // significant digits of a mantissa kept

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
// One test for space, tab, line feed and carriage return.
constexpr bool isDecimalBlank(char c) {
    constexpr std::uint64_t blanks = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\r';
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && ((blanks >> u) & 1) != 0;
}
constexpr char capital(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
// 0 to 9 for a digit, 10 or more for any other character.
constexpr unsigned digitValue(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// The line as the scanners see it: 0 past its end, and a zero byte ends it as well.
struct Line {
    const char* text;
    std::size_t size;
    char at(std::size_t i) const { return i < size ? text[i] : '\0'; }
};

// The value of eight bytes 0 to 9, the first one in the lowest byte the most significant.
constexpr std::uint64_t eightDigitValue(std::uint64_t v) {
    v = v * 10 + (v >> 8);  // pairs of digits in bytes 0, 2, 4 and 6
    constexpr std::uint64_t pairs = 0x000000FF000000FFu;
    return ((v & pairs) * (100 + (1000000ull << 32)) +
            ((v >> 16) & pairs) * (1 + (10000ull << 32))) >>
           32;
}

// Whether the eight bytes of v are all digit characters: each 0x30 to 0x39 has the high nibble
// 3, and adding 6 leaves it 3.
constexpr bool allDigitBytes(std::uint64_t v) {
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0u;
    return ((v & high) | (((v + 0x0606060606060606u) & high) >> 4)) == 0x3333333333333333u;
}

// Eight digit characters from p on, read in one word (SWAR); false when there are not eight.
// requires eight readable bytes at p
[[gnu::always_inline]] inline bool eightDigits(const char* p, std::uint64_t& value) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        std::uint64_t v = 0;
        std::memcpy(&v, p, sizeof v);
        if (!allDigitBytes(v)) return false;
        value = eightDigitValue(v - 0x3030303030303030u);
        return true;
    }
}

// The number of digit characters from p on, before end; eight at a time, in words.
inline std::size_t digitRun(const char* p, const char* end) {
    const char* const from = p;
    for (std::uint64_t v = 0; end - p >= 8; p += 8) {
        std::memcpy(&v, p, sizeof v);
        if (!allDigitBytes(v)) break;
    }
    while (p != end && digitValue(*p) < 10) ++p;
    return static_cast<std::size_t>(p - from);
}

// Whether digits · 10^q (0 < digits < 10^18), rounded to a 64-bit significand, reaches the
// largest double. The least value that does is Y = (2^53 - 1) · 2^971 - 2^959 (the tie below the
// largest double goes to it, whose significand is even). Y has 309 decimal digits, its first 18
// are yDigits, and 10 is the largest power of ten that divides it; so the value reaches Y exactly
// when digits exceeds the first 309 - q digits of Y. Below q = 291 the value stays under 10^308.
constexpr bool reachesLargestDouble(std::uint64_t digits, std::int64_t q) {
    constexpr std::uint64_t yDigits = 179769313486231570;
    if (q >= 309) return true;
    if (q < 291) return false;
    std::uint64_t prefix = yDigits;
    for (std::int64_t k = q; k > 291; --k) prefix /= 10;
    return digits > prefix;
}
static_assert(reachesLargestDouble(179769313486231571, 291) &&
              !reachesLargestDouble(179769313486231570, 291) && reachesLargestDouble(2, 308) &&
              !reachesLargestDouble(1, 308) && !reachesLargestDouble(999999999999999999, 290));

// The value digits · 10^q with the sign, or the error it gives: the last step of both scanners.
inline void convert(std::uint64_t digits, std::int64_t q, bool negative, ScannedNumber& r) {
    if (digits == 0) return;  // zeros only give +0, whatever the sign
    if (reachesLargestDouble(digits, q)) {
        r.outcome = ParseOutcome::overflow;
        return;
    }
    const RoundedSingle v = decimalToSingle(digits, q, negative);
    r.value = v.value;
    if (v.overflow) r.outcome = ParseOutcome::overflow;
}

// One item of line from start on, after its leading blanks, through the whole scanner.
ScannedNumber scanItem(Line line, std::size_t start);

}  // namespace console::scanning
