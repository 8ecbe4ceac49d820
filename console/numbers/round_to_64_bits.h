#pragma once
// The first step of the conversion of a decimal number: digits × 10^q rounded to a 64-bit
// significand, to nearest, ties to even. A 128-bit estimate of the product with a power of ten
// (the Eisel-Lemire scheme here for a 64-bit result) decides almost every value; an exact
// big-number comparison settles the rare estimate too close to a midpoint to call.

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/numbers/decimal_to_single.h"
#include "runtime/extended/uint128.h"

namespace console {

// significand × 2^exponent, significand in [2^63, 2^64).
struct Binary64 {
    std::uint64_t significand = 0;
    int exponent = 0;
    friend bool operator==(const Binary64&, const Binary64&) = default;
};

// 10^q ≈ (hi·2^64 + lo) · 2^exponent with the 128-bit mantissa's top bit set; exact for q >= 0
// (5^38 < 2^89), truncated toward zero for q < 0.
struct Power128 {
    std::uint64_t hi;
    std::uint64_t lo;
    int exponent;
};

inline constexpr std::size_t powerCount = maxDecimalPower - minDecimalPower + 1;
extern const std::array<Power128, powerCount> powersOfTen;

// requires minDecimalPower <= q <= maxDecimalPower
inline const Power128& powerOfTen(int q) {
    return powersOfTen[static_cast<std::size_t>(q - minDecimalPower)];
}

// The product of the digits and the 128-bit power of ten, normalised: h · 2^64 + l with h's top
// bit set and h's lowest bit weighing 2^e. Exact for q >= 0; for q < 0 the truncated power puts
// the true value in [h, h + 3) units of 2^e.
struct Estimate {
    extended::Uint128 h;
    std::uint64_t l;
    int e;
};
// requires 0 < digits and minDecimalPower <= q <= maxDecimalPower
Estimate estimate(std::uint64_t digits, int q);

// The estimate rounded to its upper 64 bits, ties to even: right when the product is exact
// (q >= 0, l holding its last bits) and when the estimate lies clear of every midpoint.
Binary64 roundEstimate(const Estimate& x);

// The estimate of a q < 0 product rounded to 64 bits, whatever its distance from a boundary: the
// nearest multiple c of half a unit is either a representable value, which the true value (at
// most a quarter unit and 3 units of 2^e away, well within half a unit) rounds to, or a midpoint,
// which the exact comparison settles. requires q < 0
Binary64 settleExactly(const Estimate& x, std::uint64_t digits, int q);

// digits × 10^exponent rounded to 64 bits: the estimate, settled exactly only near a midpoint.
// requires 0 < digits < 10^18 and minDecimalPower <= exponent <= maxDecimalPower
Binary64 roundTo64Bits(std::uint64_t digits, int exponent);

}  // namespace console
