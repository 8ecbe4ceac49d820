#include "console/numbers/decimal_to_single.h"

#include <algorithm>
#include <bit>

#include "console/numbers/round_to_64_bits.h"
#include "runtime/extended/binary32.h"
#include "runtime/extended/bit_cast.h"
#include "runtime/extended/uint128.h"

namespace console {

namespace {

using extended::Uint128;

constexpr int significandBits = 64;  // the intermediate's significand
constexpr int doubleBits = 53;
constexpr int singleBits = extended::binary32::precision;
constexpr int singleMinExponent = extended::binary32::lastPlaceOfSubnormals;

// The decimal exponents that need arithmetic: with 1 <= digits < 10^18, digits × 10^q is at least
// 10^39 (beyond every single, whatever the roundings) for q > maxPower, and below 10^-46 (less
// than half the smallest subnormal single) for q < minPower.
constexpr int minPower = minDecimalPower;
constexpr int maxPower = maxDecimalPower;

// Rounds m to the nearest multiple of 2^drop, ties to even; returns the multiple / 2^drop.
// Without a jump: whether a value rounds up is as good as random, so a branch would be
// mispredicted half the time. requires 0 < drop < 63
constexpr std::uint64_t roundOff(std::uint64_t m, int drop) {
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const std::uint64_t rest = m & ((half << 1) - 1);
    const std::uint64_t kept = m >> drop;
    // Up when rest + (kept & 1) > half: the difference below then wraps to a set top bit.
    return kept + ((half - rest - (kept & 1)) >> 63);
}

float signedZero(bool negative) {
    return negative ? -0.0f : 0.0f;
}

// The single f · 2^last with the sign, f a significand rounded to the single's last place 2^last
// and holding the hidden bit (so it adds one to the biased exponent of a normal value; a carry of
// the rounding to 2^24, or to 2^23 from a subnormal, adds one more, as it must); an overflow past
// the largest single.
RoundedSingle singleFrom(std::uint64_t f, int last, bool negative) {
    RoundedSingle result;
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(last - singleMinExponent) << (singleBits - 1)) + f;
    if (bits >= extended::binary32::infinityBits) [[unlikely]] {
        result.overflow = true;
    } else {
        result.value = extended::bitCast<float>(static_cast<std::uint32_t>(bits) |
                                                (negative ? extended::binary32::signBit : 0));
    }
    return result;
}

// The single nearest to digits · 10^q, read from one product of the digits with the upper half of
// the power: the three roundings give the single nearest to the value itself unless the value
// lies within a double's last place of a midpoint between two singles (the first two roundings
// move it by at most that much, and rounding never crosses a midpoint). The product, h · 2^64 plus
// a lower word, is at most 3 units of h's last bit below the value; false when the value may lie
// that close to a midpoint, or below the smallest subnormal's range of h: the steps decide then.
[[gnu::always_inline]] inline bool nearestSingle(std::uint64_t digits, int q, bool negative,
                                                 RoundedSingle& result) {
    const Power128& power = powerOfTen(q);
    const int leading = std::countl_zero(digits);
    const std::uint64_t h = Uint128::product(digits << leading, power.hi).high();
    const int weight = power.exponent + 128 - leading;  // of h's last bit; h >= 2^62
    const int top = 62 + static_cast<int>(h >> 63);
    const int last = std::max(weight + top - (singleBits - 1), singleMinExponent);
    const int drop = last - weight;  // at least 39
    if (drop > 62) [[unlikely]] {
        return false;
    }
    // A double's last place is at most 2^11 units of h (2^(top - 52), doubled past a binade).
    constexpr std::uint64_t window = std::uint64_t{1} << 12;
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const std::uint64_t rest = h & ((half << 1) - 1);
    if (rest - (half - window) < 2 * window) [[unlikely]] {
        return false;
    }
    // Up when past the midpoint (never on it here).
    result = singleFrom((h >> drop) + (rest >> (drop - 1)), last, negative);
    return true;
}

}  // namespace

RoundedSingle decimalToSingleInSteps(std::uint64_t digits, std::int64_t exponent, bool negative) {
    RoundedSingle result;
    if (digits == 0 || exponent < minPower) [[unlikely]] {
        result.value = signedZero(negative);
        return result;
    }
    if (exponent > maxPower) [[unlikely]] {
        result.overflow = true;
        return result;
    }
    const Binary64 rounded = roundTo64Bits(digits, static_cast<int>(exponent));

    // To double. The value lies between 10^-64 and 10^39: no double overflow or underflow.
    constexpr int toDouble = significandBits - doubleBits;
    // m may have rounded up to 2^53, a power of two, which the step to single reads exactly
    // whatever its drop: no renormalising needed.
    const std::uint64_t m = roundOff(rounded.significand, toDouble);
    const int e = rounded.exponent + toDouble;

    // To single, gradually underflowing below 2^-126.
    const int drop = std::max(doubleBits - singleBits, singleMinExponent - e);
    if (drop > doubleBits) [[unlikely]] {  // below 2^-150, under half the smallest subnormal
        result.value = signedZero(negative);
        return result;
    }
    return singleFrom(roundOff(m, drop), e + drop, negative);
}

RoundedSingle decimalToSingle(std::uint64_t digits, std::int64_t exponent, bool negative) {
    RoundedSingle result;
    if (digits != 0 && exponent >= minPower && exponent <= maxPower &&
        nearestSingle(digits, static_cast<int>(exponent), negative, result)) [[likely]] {
        return result;
    }
    return decimalToSingleInSteps(digits, exponent, negative);
}

}  // namespace console