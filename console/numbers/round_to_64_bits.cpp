#include "console/numbers/round_to_64_bits.h"

#include <bit>
#include <compare>

namespace console {

using extended::Uint128;

namespace {

constexpr int significandBits = 64;  // the intermediate's significand
constexpr int minPower = minDecimalPower;
constexpr int maxPower = maxDecimalPower;

// ---- Fixed-size big numbers ---------------------------------------------------------------

// A 320-bit unsigned number in 64-bit words, least significant first: room for the power table's
// dividend 2^(127 + 147) (5^63 < 2^147) and for both sides of the exact comparison. Operations
// that would pass 320 bits are outside every caller's range.
class BigNumber {
public:
    static constexpr int bits = 320;

    constexpr explicit BigNumber(Uint128 value = 0) : words{value.low(), value.high()} {}
    static constexpr BigNumber powerOfTwo(int n) {  // requires 0 <= n < bits
        BigNumber a;
        a.words[static_cast<std::size_t>(n / 64)] = std::uint64_t{1} << (n % 64);
        return a;
    }

    constexpr void multiply(std::uint64_t m) {
        std::uint64_t carry = 0;
        for (std::uint64_t& word : words) {
            const Uint128 t = Uint128::product(word, m) + carry;
            word = t.low();
            carry = t.high();
        }
    }

    // Floor division, each word in two 32-bit halves so that no step needs a wider quotient.
    constexpr void divide(std::uint32_t d) {
        std::uint64_t remainder = 0;
        for (std::size_t i = words.size(); i-- > 0;) {
            const std::uint64_t upper = (remainder << 32) | (words[i] >> 32);
            remainder = upper % d;
            const std::uint64_t lower = (remainder << 32) | (words[i] & 0xFFFFFFFF);
            remainder = lower % d;
            words[i] = (upper / d) << 32 | lower / d;
        }
    }

    constexpr void shiftLeft(int n) {  // requires 0 <= n < bits
        const auto whole = static_cast<std::size_t>(n / 64);
        const int rest = n % 64;
        for (std::size_t i = words.size(); i-- > 0;) {
            std::uint64_t v = 0;
            if (i >= whole) {
                v = words[i - whole] << rest;
                if (rest != 0 && i > whole) v |= words[i - whole - 1] >> (64 - rest);
            }
            words[i] = v;
        }
    }

    // The 128 bits from bit lowest up. requires 0 <= lowest
    constexpr Uint128 bitsFrom(int lowest) const {
        const auto word = static_cast<std::size_t>(lowest / 64);
        const int rest = lowest % 64;
        const auto at = [&](std::size_t i) { return i < words.size() ? words[i] : 0; };
        const Uint128 low(at(word + 1), at(word));
        if (rest == 0) return low;
        return (low >> rest) | (Uint128(at(word + 2)) << (128 - rest));
    }

    constexpr int bitLength() const {
        for (std::size_t i = words.size(); i-- > 0;) {
            if (words[i] != 0) return static_cast<int>(64 * i + std::bit_width(words[i]));
        }
        return 0;
    }

    friend constexpr std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b) {
        for (std::size_t i = a.words.size(); i-- > 0;) {
            if (a.words[i] != b.words[i]) return a.words[i] <=> b.words[i];
        }
        return std::strong_ordering::equal;
    }

private:
    std::array<std::uint64_t, bits / 64> words{};
};

}  // namespace

// ---- The power table ----------------------------------------------------------------------

// One pass over the powers of five, upward and downward, so that the whole table costs a few
// thousand compile-time steps.
constexpr std::array<Power128, powerCount> powersOfTen = [] {
    std::array<Power128, powerCount> table{};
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

namespace {

// Both ends, and 10^-1 = 0xCCCC…CCCC · 2^-131 truncated.
constexpr bool powerIs(int q, std::uint64_t hi, std::uint64_t lo, int exponent) {
    const Power128& p = powersOfTen[static_cast<std::size_t>(q - minPower)];
    return p.hi == hi && p.lo == lo && p.exponent == exponent;
}
static_assert(powerIs(0, 0x8000000000000000u, 0, -127));
static_assert(powerIs(-1, 0xCCCCCCCCCCCCCCCCu, 0xCCCCCCCCCCCCCCCCu, -131));
static_assert(powerIs(maxPower, 0x96769950B50D88F4u, 0x1314448000000000u, -1));
static_assert(powerIs(minPower, 0xD29FE4B18E88640Eu, 0x8EEC7F0D19A03AADu, -337));

constexpr std::uint64_t halfUnit = std::uint64_t{1} << 63;  // of h's lower word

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

// How close, in units of h's lowest bit (2^-64 of the 64-bit result's last place), the estimate
// of a q < 0 product may come to a multiple of half a unit before the exact comparison decides:
// the true value lies less than 3 units above the estimate.
constexpr std::uint64_t nearBoundary = 4;

}  // namespace

Estimate estimate(std::uint64_t digits, int q) {
    const Power128& power = powerOfTen(q);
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

Binary64 roundEstimate(const Estimate& x) {
    const std::uint64_t below = x.h.low();
    const bool pastHalfOrOdd = ((below & (halfUnit - 1)) | x.l | (x.h.high() & 1)) != 0;
    const std::uint64_t significand =
        x.h.high() + ((below >> 63) & static_cast<std::uint64_t>(pastHalfOrOdd));
    if (significand == 0) [[unlikely]] {  // carried to 2^64
        return {halfUnit, x.e + significandBits + 1};
    }
    return {significand, x.e + significandBits};
}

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

Binary64 roundTo64Bits(std::uint64_t digits, int exponent) {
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

}  // namespace console
