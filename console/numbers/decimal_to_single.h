#pragma once
// The exact conversion of a decimal number to single precision, in two steps: the correctly
// rounded 64-bit significand (a 128-bit estimate of the product with a power of ten, the
// Eisel-Lemire scheme here for a 64-bit result, and an exact big-number comparison for the rare
// estimate too close to a midpoint to call), then the roundings to double and to single.

#include <cstdint>

namespace console {

// The decimal exponents that need arithmetic: with 1 <= digits < 10^18, digits × 10^q is at least
// 10^39 (beyond every single, whatever the roundings) above maxDecimalPower, and below 10^-46
// (less than half the smallest subnormal single) below minDecimalPower.
inline constexpr int minDecimalPower = -63;
inline constexpr int maxDecimalPower = 38;

struct RoundedSingle {
    float value = 0;
    bool overflow = false;  // beyond the largest single: error 6
};

// digits × 10^exponent with the sign applied, rounded three times to nearest with ties to even:
// to a 64-bit significand, then to double, then to single (gradually underflowing; a zero keeps
// the sign). requires digits < 10^18; zero digits give a signed zero.
RoundedSingle decimalToSingle(std::uint64_t digits, std::int64_t exponent, bool negative);

// The same conversion through each of the three roundings, for every value: decimalToSingle
// takes a shorter way for all but the values close to a midpoint between two singles, and the
// tests and the fuzzer hold it to this one. Same requirements.
RoundedSingle decimalToSingleInSteps(std::uint64_t digits, std::int64_t exponent, bool negative);

// significand × 2^exponent, significand in [2^63, 2^64).
struct Binary64 {
    std::uint64_t significand = 0;
    int exponent = 0;
    friend bool operator==(const Binary64&, const Binary64&) = default;
};

// The first step: digits × 10^exponent rounded to 64 bits, to nearest, ties to even.
// requires 0 < digits < 10^18 and minDecimalPower <= exponent <= maxDecimalPower
Binary64 roundTo64Bits(std::uint64_t digits, int exponent);

// The same rounding with every estimate of a negative power settled by the exact comparison,
// not only those near a midpoint: slower, and the same result by construction, which is how
// the estimate's error bound is checked. Same requirements.
Binary64 roundTo64BitsExactly(std::uint64_t digits, int exponent);

}  // namespace console
