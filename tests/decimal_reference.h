#pragma once
// A slow, plain reference for the conversion of a decimal number to single precision: the value
// digits · 10^q as an exact integer (or an exact quotient with a sticky remainder), then three
// roundings to nearest, ties to even: to 64 bits, to double (with its own range), to single
// (with its own range).

#include <algorithm>
#include <cstdint>

#include "big_natural.h"
#include "runtime/extended/uint128.h"

namespace reference {

struct SingleBits {
    std::uint32_t bits = 0;
    bool overflow = false;  // beyond the largest double or the largest single
};

namespace detail {

using extended::Uint128;

// m · 2^e, m < 2^65, with a sticky flag for a nonzero part below m's last bit.
struct Binary {
    Uint128 m;
    int e;
    bool sticky;
};

// Rounds to a significand of precision bits whose last place is at least 2^minExponent.
inline Binary roundTo(Binary x, int precision, int minExponent) {
    if (x.m == 0) return x;
    const int last = std::max(x.e + bitWidth(x.m) - precision, minExponent);
    const int drop = last - x.e;
    if (drop <= 0) return x;
    if (drop > 100) return Binary{0, last, false};
    const Uint128 kept = x.m >> drop;
    const Uint128 rest = x.m & ((Uint128{1} << drop) - 1);
    const Uint128 half = Uint128{1} << (drop - 1);
    const bool up = rest > half || (rest == half && (x.sticky || (kept & 1) != 0));
    return Binary{kept + (up ? 1 : 0), last, false};
}

}  // namespace detail

// digits · 10^q rounded to 64 bits: significand · 2^exponent, significand in [2^63, 2^64).
// requires digits != 0
struct Significand64 {
    std::uint64_t significand;
    int exponent;
};

inline Significand64 roundTo64Bits(std::uint64_t digits, std::int64_t q) {
    using detail::Binary;
    using extended::Uint128;
    // The exact value, scaled to an integer with at least 70 bits.
    BigNatural n(digits);
    int e = 0;
    bool sticky = false;
    if (q >= 0) {
        std::int64_t left = q;
        for (; left >= 9; left -= 9) n.multiply(1000000000);
        for (; left > 0; --left) n.multiply(10);
    } else {
        const int k = static_cast<int>(-q);
        const int s = 70 + 3 * k;  // 5^k < 2^(3k)
        n.shiftLeft(s);
        int left = k;
        for (; left >= 13; left -= 13) sticky |= n.divide(1220703125) != 0;  // 5^13
        for (; left > 0; --left) sticky |= n.divide(5) != 0;
        e = -s - k;
    }
    // To 64 bits.
    const int length = n.bitLength();
    Binary x{0, 0, false};
    if (length <= 64) {
        for (int b = length; b-- > 0;) x.m = (x.m << 1) | (n.bit(b) ? 1 : 0);
        x.e = e;
        x.sticky = sticky;
    } else {
        const int drop = length - 65;  // keep 65 bits, the rest is sticky
        for (int b = length; b-- > drop;) x.m = (x.m << 1) | (n.bit(b) ? 1 : 0);
        x.e = e + drop;
        x.sticky = sticky || n.anyBelow(drop);
    }
    x = detail::roundTo(x, 64, -100000);
    if (x.m == (Uint128{1} << 64)) {
        x.m >>= 1;
        ++x.e;
    }
    while (x.m < (Uint128{1} << 63)) {
        x.m <<= 1;
        --x.e;
    }
    return {x.m.low(), x.e};
}

inline SingleBits decimalToSingle(std::uint64_t digits, std::int64_t q, bool negative) {
    using detail::Binary;
    using extended::Uint128;
    SingleBits out;
    const std::uint32_t sign = negative ? 0x80000000u : 0;
    if (digits == 0) {
        out.bits = sign;
        return out;
    }
    const Significand64 rounded = roundTo64Bits(digits, q);
    Binary x{rounded.significand, rounded.exponent, false};
    // The largest double, (2^53 - 1) · 2^971, reached: error 6.
    if (x.e + 63 > 1023 || (x.e + 63 == 1023 && x.m >= (((Uint128{1} << 53) - 1) << 11))) {
        out.overflow = true;
        return out;
    }
    x = detail::roundTo(x, 53, -1074);
    x = detail::roundTo(x, 24, -149);
    if (x.m == 0) {
        out.bits = sign;
        return out;
    }
    while (x.m >= (Uint128{1} << 24)) {
        x.m >>= 1;
        ++x.e;
    }
    while (x.m < (Uint128{1} << 23) && x.e > -149) {
        x.m <<= 1;
        --x.e;
    }
    if (x.e + 23 > 127) {
        out.overflow = true;
        return out;
    }
    const auto m = static_cast<std::uint32_t>(x.m.low());
    out.bits = sign | (m >= (1u << 23)
                           ? (static_cast<std::uint32_t>(x.e + 23 + 127) << 23) | (m - (1u << 23))
                           : m);
    return out;
}

}  // namespace reference
