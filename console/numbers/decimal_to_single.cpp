#include "console/numbers/decimal_to_single.h"

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstddef>

#include "runtime/support/binary32.h"
#include "runtime/support/bit_cast.h"
#include "runtime/support/uint128.h"

namespace console {

namespace {

using runtime::Uint128;

constexpr int significandBits = 64;  // the intermediate's significand
constexpr int doubleBits = 53;
constexpr int singleBits = runtime::binary32::precision;
constexpr int singleMinExponent = runtime::binary32::lastPlaceOfSubnormals;

// The decimal exponents that need arithmetic: with 1 <= digits < 10^18, digits × 10^q is at least
// 10^39 (beyond every single, whatever the roundings) for q > maxPower, and below 10^-46 (less
// than half the smallest subnormal single) for q < minPower.
constexpr int minPower = minDecimalPower;
constexpr int maxPower = maxDecimalPower;

// ---- Fixed-size big numbers ---------------------------------------------------------------

// A 320-bit unsigned number in 64-bit words, least significant first: room for the power table's
// dividend 2^(127 + 147) (5^63 < 2^147) and for both sides of the exact comparison. Operations
// that would pass 320 bits are outside every caller's range.
class BigNumber {
public:
    static constexpr int bits = 320;

    constexpr explicit BigNumber(Uint128 value = 0) : words_{value.low(), value.high()} {}
    static constexpr BigNumber powerOfTwo(int n) {  // requires 0 <= n < bits
        BigNumber a;
        a.words_[static_cast<std::size_t>(n / 64)] = std::uint64_t{1} << (n % 64);
        return a;
    }

    constexpr void multiply(std::uint64_t m) {
        std::uint64_t carry = 0;
        for (std::uint64_t& word : words_) {
            const Uint128 t = Uint128::product(word, m) + carry;
            word = t.low();
            carry = t.high();
        }
    }

    // Floor division, each word in two 32-bit halves so that no step needs a wider quotient.
    constexpr void divide(std::uint32_t d) {
        std::uint64_t remainder = 0;
        for (std::size_t i = words_.size(); i-- > 0;) {
            const std::uint64_t upper = (remainder << 32) | (words_[i] >> 32);
            remainder = upper % d;
            const std::uint64_t lower = (remainder << 32) | (words_[i] & 0xFFFFFFFF);
            remainder = lower % d;
            words_[i] = (upper / d) << 32 | lower / d;
        }
    }

    constexpr void shiftLeft(int n) {  // requires 0 <= n < bits
        const auto whole = static_cast<std::size_t>(n / 64);
        const int rest = n % 64;
        for (std::size_t i = words_.size(); i-- > 0;) {
            std::uint64_t v = 0;
            if (i >= whole) {
                v = words_[i - whole] << rest;
                if (rest != 0 && i > whole) v |= words_[i - whole - 1] >> (64 - rest);
            }
            words_[i] = v;
        }
    }

    // The 128 bits from bit lowest up. requires 0 <= lowest
    constexpr Uint128 bitsFrom(int lowest) const {
        const auto word = static_cast<std::size_t>(lowest / 64);
        const int rest = lowest % 64;
        const auto at = [&](std::size_t i) { return i < words_.size() ? words_[i] : 0; };
        const Uint128 low(at(word + 1), at(word));
        if (rest == 0) return low;
        return (low >> rest) | (Uint128(at(word + 2)) << (128 - rest));
    }

    constexpr int bitLength() const {
        for (std::size_t i = words_.size(); i-- > 0;) {
            if (words_[i] != 0) return static_cast<int>(64 * i + std::bit_width(words_[i]));
        }
        return 0;
    }

    friend constexpr std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b) {
        for (std::size_t i = a.words_.size(); i-- > 0;) {
            if (a.words_[i] != b.words_[i]) return a.words_[i] <=> b.words_[i];
        }
        return std::strong_ordering::equal;
    }

private:
    std::array<std::uint64_t, bits / 64> words_{};
};

// ---- The power table ----------------------------------------------------------------------

// 10^q ≈ (hi·2^64 + lo) · 2^exponent with the 128-bit mantissa's top bit set; exact for q >= 0
// (5^38 < 2^89), truncated toward zero for q < 0.
struct Power128 {
    std::uint64_t hi;
    std::uint64_t lo;
    int exponent;
};

// One pass over the powers of five, upward and downward, so that the whole table costs a few
// thousand compile-time steps.
constexpr auto powers = [] {
    std::array<Power128, maxPower - minPower + 1> table{};
    const auto entry = [&](int q) -> Power128& {
        return table[static_cast<std::size_t>(q - minPower)];
    };
    // 10^q = 5^q · 2^q, 5^q shifted up to fill 128 bits.
    BigNumber five(1);
    for (int q = 0; q <= maxPower; ++q, five.multiply(5)) {
        const int fiveBits = five.bitLength();
        const Uint128 m = five.bitsFrom(0) << (128 - fiveBits);
        entry(q) = {m.high(), m.low(), q - (128 - fiveBits)};
    }
    // 10^q = 2^q / 5^-q ≈ floor(2^(127 + b) / 5^-q) · 2^(q - 127 - b), b the bit length of 5^-q;
    // the quotient lies in [2^127, 2^128) because 5^-q lies in [2^(b-1), 2^b). Every quotient is
    // read from one dividend: floor(floor(2^n / 5^k) / 2^s) = floor(2^(n-s) / 5^k).
    constexpr int dividendBits = 127 + 147;
    BigNumber quotient = BigNumber::powerOfTwo(dividendBits);
    five = BigNumber(1);
    for (int q = -1; q >= minPower; --q) {
        quotient.divide(5);
        five.multiply(5);
        const int fiveBits = five.bitLength();
        const Uint128 m = quotient.bitsFrom(dividendBits - 127 - fiveBits);
        entry(q) = {m.high(), m.low(), q - 127 - fiveBits};
    }
    return table;
}();

// Both ends, and 10^-1 = 0xCCCC…CCCC · 2^-131 truncated.
constexpr bool powerIs(int q, std::uint64_t hi, std::uint64_t lo, int exponent) {
    const Power128& p = powers[static_cast<std::size_t>(q - minPower)];
    return p.hi == hi && p.lo == lo && p.exponent == exponent;
}
static_assert(powerIs(0, 0x8000000000000000u, 0, -127));
static_assert(powerIs(-1, 0xCCCCCCCCCCCCCCCCu, 0xCCCCCCCCCCCCCCCCu, -131));
static_assert(powerIs(maxPower, 0x96769950B50D88F4u, 0x1314448000000000u, -1));
static_assert(powerIs(minPower, 0xD29FE4B18E88640Eu, 0x8EEC7F0D19A03AADu, -337));

// ---- The roundings ------------------------------------------------------------------------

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
    if (bits >= runtime::binary32::infinityBits) [[unlikely]] {
        result.overflow = true;
    } else {
        result.value = runtime::bitCast<float>(static_cast<std::uint32_t>(bits) |
                                               (negative ? runtime::binary32::signBit : 0));
    }
    return result;
}

// The product of the digits and the 128-bit power of ten, normalised: h · 2^64 + l with h's top
// bit set and h's lowest bit weighing 2^e. Exact for q >= 0; for q < 0 the truncated power puts
// the true value in [h, h + 3) units of 2^e.
struct Estimate {
    Uint128 h;
    std::uint64_t l;
    int e;
};

[[gnu::always_inline]] inline Estimate estimate(std::uint64_t digits, int q) {
    const Power128& power = powers[static_cast<std::size_t>(q - minPower)];
    const int leading = std::countl_zero(digits);
    const std::uint64_t w = digits << leading;
    const Uint128 low = Uint128::product(w, power.lo);
    const Uint128 high = Uint128::product(w, power.hi);
    Estimate x{high + low.high(), low.low(), power.exponent - leading + 64};
    // Normalise to h's top bit without a jump.
    const std::uint64_t top = x.h.high() >> 63;
    const int shift = static_cast<int>(1 - top);
    const std::uint64_t carryIn = (x.l >> 63) & (1 - top);
    x.h = (x.h << shift) | carryIn;
    x.l <<= shift;
    x.e -= shift;
    return x;
}

constexpr std::uint64_t halfUnit = std::uint64_t{1} << 63;  // of h's lower word

// The estimate rounded to its upper 64 bits, ties to even: right when the product is exact
// (q >= 0, l holding its last bits) and when the estimate lies clear of every midpoint.
[[gnu::always_inline]] inline Binary64 roundEstimate(const Estimate& x) {
    const std::uint64_t below = x.h.low();
    const bool pastHalfOrOdd = ((below & (halfUnit - 1)) | x.l | (x.h.high() & 1)) != 0;
    const std::uint64_t significand =
        x.h.high() + ((below >> 63) & static_cast<std::uint64_t>(pastHalfOrOdd));
    if (significand == 0) [[unlikely]] {  // carried to 2^64
        return {halfUnit, x.e + significandBits + 1};
    }
    return {significand, x.e + significandBits};
}

// The sign of digits · 10^q − c · 2^e, exactly, for q < 0 (so 10^q = 2^q / 5^-q).
int compareWithBinary(std::uint64_t digits, int q, Uint128 c, int e) {
    // digits · 2^(q−e) against c · 5^−q, both sides as integers.
    BigNumber left(digits);
    BigNumber right(c);
    constexpr std::uint64_t fivePow27 = 7450580596923828125u;  // the largest power of 5 below 2^63
    int k = -q;
    for (; k >= 27; k -= 27) right.multiply(fivePow27);
    for (; k > 0; --k) right.multiply(5);
    const int shift = q - e;
    if (shift >= 0) {
        left.shiftLeft(shift);
    } else {
        right.shiftLeft(-shift);
    }
    const std::strong_ordering order = left <=> right;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The estimate of a q < 0 product rounded to 64 bits, whatever its distance from a boundary: the
// nearest multiple c of half a unit is either a representable value, which the true value (at
// most a quarter unit and 3 units of 2^e away, well within half a unit) rounds to, or a midpoint,
// which the exact comparison settles.
[[gnu::noinline]] Binary64 settleExactly(const Estimate& x, std::uint64_t digits, int q) {
    const int e = x.e + significandBits;  // the weight of the significand's last place
    const std::uint64_t belowHalf = x.h.low() & (halfUnit - 1);
    Uint128 c = (x.h >> 63) + (belowHalf < halfUnit / 2 ? 0 : 1);  // in half units
    if ((c.low() & 1) != 0) {
        const int sign = compareWithBinary(digits, q, c, e - 1);
        if (sign > 0 || (sign == 0 && (c.low() & 2) != 0)) ++c;  // up, or the even one
    }
    c >>= 1;
    if (c.high() != 0) return {halfUnit, e + 1};  // carried to 2^64
    return {c.low(), e};
}

// How close, in units of h's lowest bit (2^-64 of the 64-bit result's last place), the estimate
// of a q < 0 product may come to a multiple of half a unit before the exact comparison decides:
// the true value lies less than 3 units above the estimate.
constexpr std::uint64_t nearBoundary = 4;

[[gnu::always_inline]] inline Binary64 rounded64(std::uint64_t digits, int exponent) {
    const Estimate x = estimate(digits, exponent);
    const std::uint64_t belowHalf = x.h.low() & (halfUnit - 1);
    const bool nearMidpoint =
        (exponent < 0) & ((belowHalf < nearBoundary) | (belowHalf > halfUnit - nearBoundary));
    if (nearMidpoint) [[unlikely]] {
        return settleExactly(x, digits, exponent);
    }
    // For q < 0 belowHalf is not 0 here, so the value lies strictly off the midpoint.
    return roundEstimate(x);
}

// The single nearest to digits · 10^q, read from one product of the digits with the upper half of
// the power: the three roundings give the single nearest to the value itself unless the value
// lies within a double's last place of a midpoint between two singles (the first two roundings
// move it by at most that much, and rounding never crosses a midpoint). The product, h · 2^64 plus
// a lower word, is at most 3 units of h's last bit below the value; false when the value may lie
// that close to a midpoint, or below the smallest subnormal's range of h: the steps decide then.
[[gnu::always_inline]] inline bool nearestSingle(std::uint64_t digits, int q, bool negative,
                                                 RoundedSingle& result) {
    const Power128& power = powers[static_cast<std::size_t>(q - minPower)];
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

Binary64 roundTo64Bits(std::uint64_t digits, int exponent) {
    return rounded64(digits, exponent);
}

Binary64 roundTo64BitsExactly(std::uint64_t digits, int exponent) {
    const Estimate x = estimate(digits, exponent);
    return exponent < 0 ? settleExactly(x, digits, exponent) : roundEstimate(x);
}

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
    const Binary64 rounded = rounded64(digits, static_cast<int>(exponent));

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
