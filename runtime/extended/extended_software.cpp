// The extended format in integer arithmetic.
//
// Each operation unpacks its operands, settles the special values, computes the exact
// result (or enough of it, with the bits below folded into a sticky bit) as a 128-bit
// magnitude times a power of two, and leaves through roundToFormat, the one rounding
// function, which also serves the conversion to single.

#include <compare>
#include <utility>

#include "runtime/extended/binary32.h"
#include "runtime/extended/bit_cast.h"
#include "runtime/extended/extended.h"
#include "runtime/extended/extended_format.h"
#include "runtime/extended/uint128.h"

namespace extended::software {
namespace {

// ---- the single format ----

constexpr Format singleFormat{binary32::precision, binary32::exponentBias, binary32::maxExponent};

// How far a single's fraction moves up to take its place in the extended significand.
constexpr int fractionShift = Extended::significandBits - 1 - binary32::fractionBits;

Extended fromSingle(binary32::Fields v, FloatFlags& flags) {
    if (v.exponent == binary32::maxExponent) {
        if (v.fraction == 0) return infinity(v.negative);
        // The payload keeps its place under the quiet bit.
        Extended nan{v.negative, Extended::maxExponent,
                     Extended::integerBit | std::uint64_t{v.fraction} << fractionShift};
        return quieted(nan, flags);
    }
    if (v.exponent == 0 && v.fraction == 0) return zero(v.negative);
    const std::uint64_t significand =
        v.exponent == 0 ? v.fraction : v.fraction | std::uint64_t{1} << binary32::fractionBits;
    const int scale =
        (v.exponent == 0 ? 1 : v.exponent) - binary32::exponentBias - binary32::fractionBits;
    return roundExtended(v.negative, scale, Uint128{significand}, flags);  // exact
}

// The fields of x rounded to single; NaNs keep the top of their payload.
binary32::Fields toSingle(Extended x, FloatFlags& flags) {
    const Unpacked u = unpack(x);
    switch (u.kind) {
        case Kind::zero:
            return {u.negative, 0, 0};
        case Kind::infinity:
            return {u.negative, binary32::maxExponent, 0};
        case Kind::unsupported:
            flags.invalid = true;
            return {true, binary32::maxExponent, binary32::quietBit};
        case Kind::quietNaN:
        case Kind::signalingNaN: {
            if (u.kind == Kind::signalingNaN) flags.invalid = true;
            const auto payload = static_cast<std::uint32_t>(
                (x.significand & ~Extended::integerBit) >> fractionShift);
            return {u.negative, binary32::maxExponent, payload | binary32::quietBit};
        }
        case Kind::finite:
            break;
    }
    const Packed p =
        roundToFormat(singleFormat, u.negative, u.scale, Uint128{u.significand}, flags);
    return {p.negative, p.exponent,
            static_cast<std::uint32_t>(p.significand) & binary32::fractionMask};
}

// a + b, or a - b when negateB.
Extended addSigned(Extended a, Extended b, bool negateB, FloatFlags& flags) {
    const Unpacked ua = unpack(a), ub = unpack(b);
    if (ua.kind == Kind::unsupported || ub.kind == Kind::unsupported) return defaultNaN(flags);
    if (isNaN(ua.kind) || isNaN(ub.kind))
        return propagateNaN(a, ua, b, ub, flags);  // b's sign as it is
    const bool bNegative = ub.negative != negateB;
    if (ua.kind == Kind::infinity) {
        if (ub.kind == Kind::infinity && ua.negative != bNegative) return defaultNaN(flags);
        return infinity(ua.negative);
    }
    if (ub.kind == Kind::infinity) return infinity(bNegative);
    if (ua.kind == Kind::zero && ub.kind == Kind::zero) {
        return zero(ua.negative && bNegative);  // -0 only from -0 + -0
    }
    if (ub.kind == Kind::zero)
        return roundExtended(ua.negative, ua.scale, Uint128{ua.significand}, flags);
    if (ua.kind == Kind::zero)
        return roundExtended(bNegative, ub.scale, Uint128{ub.significand}, flags);

    // Integer bits at 125, so that a carry fits; the smaller operand keeps what it loses
    // on alignment as a sticky bit, far below the last place of the sum.
    constexpr int headroom = 62;
    Unpacked big = normalised(ua), small = normalised(ub);
    bool bigNegative = ua.negative, smallNegative = bNegative;
    if (big.scale < small.scale) {
        std::swap(big, small);
        std::swap(bigNegative, smallNegative);
    }
    const Uint128 bigMagnitude = shiftLeft(Uint128{big.significand}, headroom);
    const Uint128 smallMagnitude =
        shiftRightJam(shiftLeft(Uint128{small.significand}, headroom), big.scale - small.scale);
    const int scale = big.scale - headroom;
    if (bigNegative == smallNegative) {
        return roundExtended(bigNegative, scale, bigMagnitude + smallMagnitude, flags);
    }
    if (bigMagnitude < smallMagnitude) {
        return roundExtended(smallNegative, scale, smallMagnitude - bigMagnitude, flags);
    }
    const Uint128 difference = bigMagnitude - smallMagnitude;
    if (isZero(difference)) return zero(false);  // exact cancellation gives +0
    return roundExtended(bigNegative, scale, difference, flags);
}

}  // namespace

Extended fromFloat(float value, FloatFlags& flags) {
    return fromSingle(binary32::fieldsOf(bitCast<std::uint32_t>(value)), flags);
}

Extended add(Extended a, Extended b, FloatFlags& flags) {
    return addSigned(a, b, false, flags);
}

Extended sub(Extended a, Extended b, FloatFlags& flags) {
    return addSigned(a, b, true, flags);
}

Extended mul(Extended a, Extended b, FloatFlags& flags) {
    const Unpacked ua = unpack(a), ub = unpack(b);
    if (ua.kind == Kind::unsupported || ub.kind == Kind::unsupported) return defaultNaN(flags);
    if (isNaN(ua.kind) || isNaN(ub.kind)) return propagateNaN(a, ua, b, ub, flags);
    const bool negative = ua.negative != ub.negative;
    if (ua.kind == Kind::infinity || ub.kind == Kind::infinity) {
        if (ua.kind == Kind::zero || ub.kind == Kind::zero) return defaultNaN(flags);
        return infinity(negative);
    }
    if (ua.kind == Kind::zero || ub.kind == Kind::zero) return zero(negative);
    return roundExtended(negative, ua.scale + ub.scale,
                         Uint128::product(ua.significand, ub.significand),
                         flags);  // the product is exact
}

Extended div(Extended a, Extended b, FloatFlags& flags) {
    const Unpacked ua = unpack(a), ub = unpack(b);
    if (ua.kind == Kind::unsupported || ub.kind == Kind::unsupported) return defaultNaN(flags);
    if (isNaN(ua.kind) || isNaN(ub.kind)) return propagateNaN(a, ua, b, ub, flags);
    const bool negative = ua.negative != ub.negative;
    if (ua.kind == Kind::infinity) {
        if (ub.kind == Kind::infinity) return defaultNaN(flags);
        return infinity(negative);
    }
    if (ub.kind == Kind::infinity) return zero(negative);
    if (ub.kind == Kind::zero) {
        if (ua.kind == Kind::zero) return defaultNaN(flags);
        flags.divideByZero = true;
        return infinity(negative);
    }
    if (ua.kind == Kind::zero) return zero(negative);

    // Restoring division, one quotient bit a step: the quotient of the normalised
    // significands times 2^quotientShift, which has 67 or 68 bits, then the remainder
    // as a sticky bit.
    constexpr int quotientShift = 67;
    const Unpacked n = normalised(ua), d = normalised(ub);
    Uint128 quotient;
    std::uint64_t remainder = n.significand;
    bool remainderCarry = false;  // the remainder is remainderCarry * 2^64 + remainder
    for (int step = 0; step <= quotientShift; ++step) {
        quotient = shiftLeft(quotient, 1);
        if (remainderCarry || remainder >= d.significand) {
            remainder -= d.significand;  // modulo 2^64: the true difference is below d
            quotient |= 1;
        }
        if (step < quotientShift) {
            remainderCarry = (remainder >> 63) != 0;
            remainder <<= 1;
        }
    }
    if (remainder != 0) quotient |= 1;
    return roundExtended(negative, n.scale - d.scale - quotientShift, quotient, flags);
}

Extended wholePart(Extended x, FloatFlags& flags) {
    const Unpacked u = unpack(x);
    switch (u.kind) {
        case Kind::zero:
        case Kind::infinity:
            return x;
        case Kind::quietNaN:
        case Kind::signalingNaN:
            return quieted(x, flags);
        case Kind::unsupported:
            return defaultNaN(flags);
        case Kind::finite:
            break;
    }
    const Unpacked n = normalised(u);
    if (n.scale >= 0) return roundExtended(n.negative, n.scale, Uint128{n.significand}, flags);
    const int fractionBits = -n.scale;
    // Below 1 in magnitude: floor, not truncation, so a negative value goes down to -1.
    if (fractionBits >= Extended::significandBits) {
        return n.negative ? minusOne() : zero(false);
    }
    std::uint64_t whole = n.significand >> fractionBits;
    const bool fraction = (n.significand << (Extended::significandBits - fractionBits)) != 0;
    if (n.negative && fraction) ++whole;  // no carry out: whole < 2^63 here
    return roundExtended(n.negative, 0, Uint128{whole}, flags);
}

Ordering compare(Extended a, Extended b, FloatFlags& flags) {
    const Unpacked ua = unpack(a), ub = unpack(b);
    if (ua.kind == Kind::unsupported || ub.kind == Kind::unsupported ||
        ua.kind == Kind::signalingNaN || ub.kind == Kind::signalingNaN) {
        flags.invalid = true;
        return Ordering::unordered;
    }
    if (isNaN(ua.kind) || isNaN(ub.kind)) return Ordering::unordered;
    if (ua.kind == Kind::zero && ub.kind == Kind::zero) return Ordering::equal;  // -0 == +0

    // Order of magnitude as (class, leading exponent, significand) of normalised values.
    struct Key {
        int rank;  // 0 zero, 1 finite, 2 infinity
        int leading;
        std::uint64_t significand;
        auto operator<=>(const Key&) const = default;
    };
    auto key = [](Unpacked u) {
        if (u.kind == Kind::zero) return Key{0, 0, 0};
        if (u.kind == Kind::infinity) return Key{2, 0, 0};
        const Unpacked n = normalised(u);
        return Key{1, n.scale, n.significand};
    };
    const Key ka = key(ua), kb = key(ub);
    const bool aNegative = ua.negative && ua.kind != Kind::zero;
    const bool bNegative = ub.negative && ub.kind != Kind::zero;
    if (aNegative != bNegative) return aNegative ? Ordering::less : Ordering::greater;
    if (ka == kb) return Ordering::equal;
    // Same sign: the larger magnitude is the greater value unless both are negative.
    return (ka < kb) != aNegative ? Ordering::less : Ordering::greater;
}

float toFloat(Extended x, FloatFlags& flags) {
    return bitCast<float>(binary32::bitsOf(toSingle(x, flags)));
}

}  // namespace extended::software
