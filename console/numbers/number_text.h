#pragma once
// The text into which a single-precision number is turned.

#include <cstddef>
#include <cstdint>
#include <string>

namespace console {

// The longest text formatSingle gives: sign, 7 digits, point, "E", sign, two digits.
inline constexpr std::size_t maxNumberText = 13;

// The most significant digits a number text shows, and the digits of the intermediate they are
// rounded from.
inline constexpr int shownDigits = 7;
inline constexpr int intermediateDigits = 16;

// magnitude = digits × 10^exponent; 1 to 7 digits and no trailing zero, except for zero itself,
// which is {0, 0, false}.
struct DecimalDigits {
    std::uint32_t digits;
    int exponent;
    bool negative;  // value < 0: false for a negative zero
};

// Total over the finite singles, both zeros and subnormals included. The exact value of |value|
// is rounded half up to 16 significant digits, and that intermediate half up to 7.
DecimalDigits significantDigits(float value);

// Fixed notation when the last digit lies at most seven places behind the point and at most
// seven digits stand before it; exponent notation otherwise.
constexpr bool usesFixedNotation(int digitCount, int exponent) {
    return exponent >= -shownDigits && exponent + digitCount <= shownDigits;
}

// The sign position ("-" or a blank) followed by at most 7 significant digits, in fixed or
// exponent notation; " 0" for both zeros. Infinity gives "1.#INF", the default not-a-number of
// the floating-point unit (bits 0xFFC00000) "1.#IND", any other not-a-number "1.#NAN", each
// behind the sign position of its sign bit.
std::string formatSingle(float value);

// The same into out (at least maxNumberText bytes); returns the length, 2 to 13.
std::size_t formatSingle(float value, char* out);

}  // namespace console
