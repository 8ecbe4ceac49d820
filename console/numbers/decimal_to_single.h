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

}  // namespace console
