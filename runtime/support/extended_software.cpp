// The extended format in integer arithmetic.
//
// Each operation unpacks its operands, settles the special values, computes the exact
// result (or enough of it, with the bits below folded into a sticky bit) as a 128-bit
// magnitude times a power of two, and leaves through roundToFormat, the one rounding
// function, which also serves the conversions to double and to single.

#include <bit>
#include <compare>
#include <cstring>
#include <utility>

#include "runtime/support/extended.h"
#include "runtime/support/uint128.h"

namespace runtime::software {
namespace {

// ---- 128-bit magnitudes ----

constexpr int wideBits = 128;

bool isZero(Uint128 w) {
    return w == 0;
}

// requires !isZero(w); the index of the leading one bit, 0 to 127
int leadingBit(Uint128 w) {
    return bitWidth(w) - 1;
}

Uint128 shiftLeft(Uint128 w, int n) {  // requires 0 <= n; bits above 127 are lost
    return n >= wideBits ? Uint128{} : w << n;
}

Uint128 shiftRight(Uint128 w, int n) {  // requires 0 <= n
    return n >= wideBits ? Uint128{} : w >> n;
}

bool bitAt(Uint128 w, int i) {  // requires 0 <= i; false beyond bit 127
    return ((shiftRight(w, i)).low() & 1) != 0;
}

bool anyBelow(Uint128 w, int i) {  // any of bits 0 to i - 1 set
    if (i <= 0) return false;
    if (i >= wideBits) return !isZero(w);
    return !isZero(shiftLeft(w, wideBits - i));
}

// Shift right; any one bit shifted out is ORed into bit 0 so that rounding still sees it.
Uint128 shiftRightJam(Uint128 w, int n) {
    Uint128 r = shiftRight(w, n);
    if (anyBelow(w, n)) r |= 1;
    return r;
}

// ---- formats and the one rounding function ----

struct Format {
    int precision;  // significand bits, the integer bit counted
    int bias;
    int maxExponent;  // biased exponent of infinities and NaNs
};

constexpr Format extendedFormat{Extended::significandBits, Extended::exponentBias,
                                Extended::maxExponent};
constexpr Format singleFormat{24, 127, 0xFF};

// A rounded result in a format's fields; significand holds the integer bit at
// precision - 1 for normal values. An infinity has exponent maxExponent, significand 0.
struct Packed {
    bool negative = false;
    int exponent = 0;
    std::uint64_t significand = 0;
};

// Rounds the nonzero value magnitude * 2^scale to the format, to nearest, ties to even,
// with gradual underflow. A sticky bit in magnitude must lie at least two places below
// the format's last place, which every caller keeps.
Packed roundToFormat(const Format& format, bool negative, int scale, Uint128 magnitude,
                     FloatFlags& flags) {
    const int leading = scale + leadingBit(magnitude);  // value in [2^leading, 2^(leading+1))
    const int minExponent = 1 - format.bias;            // of the smallest normal number
    // The weight of the last place kept: subnormals share the smallest normal's quantum.
    int lastPlace = (leading > minExponent ? leading : minExponent) - (format.precision - 1);
    const int dropped = lastPlace - scale;

    Uint128 kept;
    bool roundUp = false;
    if (dropped <= 0) {
        kept = shiftLeft(magnitude, -dropped);  // exact: fits in precision bits
    } else {
        kept = shiftRight(magnitude, dropped);
        const bool half = bitAt(magnitude, dropped - 1);
        const bool sticky = anyBelow(magnitude, dropped - 1);
        roundUp = half && (sticky || (kept.low() & 1) != 0);
    }
    if (roundUp) ++kept;
    if (bitAt(kept, format.precision)) {  // the carry made one bit more
        kept = shiftRight(kept, 1);
        ++lastPlace;
    }
    Packed out{negative, 0, kept.low()};
    if (kept.low() == 0) return out;  // underflow to a signed zero
    const bool normal = bitAt(kept, format.precision - 1);
    out.exponent = normal ? lastPlace + (format.precision - 1) + format.bias : 0;
    if (out.exponent >= format.maxExponent) {
        flags.overflow = true;
        out.exponent = format.maxExponent;
        out.significand = 0;
    }
    return out;
}

// ---- the extended format: unpacking and packing ----

enum class Kind : std::uint8_t {
    zero,
    finite,  // nonzero: significand * 2^scale
    infinity,
    quietNaN,
    signalingNaN,
    unsupported,  // unnormal, pseudo-infinity or pseudo-NaN: refused as an invalid operand
};

struct Unpacked {
    Kind kind = Kind::zero;
    bool negative = false;
    int scale = 0;
    std::uint64_t significand = 0;
};

constexpr int extendedScale(int biasedExponent) {
    return biasedExponent - Extended::exponentBias - (Extended::significandBits - 1);
}

Unpacked unpack(Extended x) {
    Unpacked u{Kind::finite, x.negative, 0, x.significand};
    const bool integerBit = (x.significand & Extended::integerBit) != 0;
    if (x.exponent == Extended::maxExponent) {
        if (!integerBit) {
            u.kind = Kind::unsupported;
        } else if ((x.significand & ~Extended::integerBit) == 0) {
            u.kind = Kind::infinity;
        } else {
            u.kind =
                (x.significand & Extended::quietBit) != 0 ? Kind::quietNaN : Kind::signalingNaN;
        }
    } else if (x.exponent == 0) {
        // Subnormal, or pseudo-subnormal with the integer bit set: both weigh as exponent 1.
        u.kind = x.significand == 0 ? Kind::zero : Kind::finite;
        u.scale = extendedScale(1);
    } else {
        u.kind = integerBit ? Kind::finite : Kind::unsupported;
        u.scale = extendedScale(x.exponent);
    }
    return u;
}

bool isNaN(Kind k) {
    return k == Kind::quietNaN || k == Kind::signalingNaN;
}

Extended zero(bool negative) {
    return {negative, 0, 0};
}
Extended minusOne() {
    return {true, Extended::exponentBias, Extended::integerBit};
}
Extended infinity(bool negative) {
    return {negative, Extended::maxExponent, Extended::integerBit};
}

// The result of an invalid operation: the negative quiet NaN with no payload.
Extended defaultNaN(FloatFlags& flags) {
    flags.invalid = true;
    return {true, Extended::maxExponent, Extended::integerBit | Extended::quietBit};
}

Extended quieted(Extended nan, FloatFlags& flags) {
    if ((nan.significand & Extended::quietBit) == 0) flags.invalid = true;
    nan.significand |= Extended::quietBit;
    return nan;
}

// Two operands, at least one a NaN: a quiet NaN wins over a signalling one, then the
// larger significand, then the positive sign.
Extended propagateNaN(Extended a, Unpacked ua, Extended b, Unpacked ub, FloatFlags& flags) {
    if (ua.kind == Kind::signalingNaN || ub.kind == Kind::signalingNaN) flags.invalid = true;
    if (!isNaN(ub.kind)) return quieted(a, flags);
    if (!isNaN(ua.kind)) return quieted(b, flags);
    if (ua.kind != ub.kind) return quieted(ua.kind == Kind::quietNaN ? a : b, flags);
    if (a.significand != b.significand) {
        return quieted(a.significand > b.significand ? a : b, flags);
    }
    return quieted(a.negative ? b : a, flags);
}

Extended packExtended(Packed p) {
    if (p.exponent == extendedFormat.maxExponent) return infinity(p.negative);
    return {p.negative, static_cast<std::uint16_t>(p.exponent), p.significand};
}

Extended roundExtended(bool negative, int scale, Uint128 magnitude, FloatFlags& flags) {
    return packExtended(roundToFormat(extendedFormat, negative, scale, magnitude, flags));
}

// A finite value brought to an integer bit at 63.
Unpacked normalised(Unpacked u) {
    const int shift = std::countl_zero(u.significand);
    u.significand <<= shift;
    u.scale -= shift;
    return u;
}

// ---- the binary interchange formats ----

// The fields of a double or a single: sign, biased exponent, fraction.
struct Interchange {
    bool negative;
    int exponent;
    std::uint64_t fraction;
};

Extended fromInterchange(const Format& format, Interchange v, FloatFlags& flags) {
    const int fractionBits = format.precision - 1;
    if (v.exponent == format.maxExponent) {
        if (v.fraction == 0) return infinity(v.negative);
        // The payload keeps its place under the quiet bit.
        Extended nan{
            v.negative, Extended::maxExponent,
            Extended::integerBit | v.fraction << (Extended::significandBits - 1 - fractionBits)};
        return quieted(nan, flags);
    }
    if (v.exponent == 0 && v.fraction == 0) return zero(v.negative);
    const std::uint64_t significand =
        v.exponent == 0 ? v.fraction : v.fraction | std::uint64_t{1} << fractionBits;
    const int scale = (v.exponent == 0 ? 1 : v.exponent) - format.bias - fractionBits;
    return roundExtended(v.negative, scale, Uint128{significand}, flags);  // exact
}

// The interchange fields of x rounded to the format; NaNs keep the top of their payload.
Interchange toInterchange(const Format& format, Extended x, FloatFlags& flags) {
    const int fractionBits = format.precision - 1;
    const std::uint64_t quietFraction = std::uint64_t{1} << (fractionBits - 1);
    const Unpacked u = unpack(x);
    switch (u.kind) {
        case Kind::zero:
            return {u.negative, 0, 0};
        case Kind::infinity:
            return {u.negative, format.maxExponent, 0};
        case Kind::unsupported:
            flags.invalid = true;
            return {true, format.maxExponent, quietFraction};
        case Kind::quietNaN:
        case Kind::signalingNaN: {
            if (u.kind == Kind::signalingNaN) flags.invalid = true;
            const std::uint64_t payload = (x.significand & ~Extended::integerBit) >>
                                          (Extended::significandBits - 1 - fractionBits);
            return {u.negative, format.maxExponent, payload | quietFraction};
        }
        case Kind::finite:
            break;
    }
    const Packed p = roundToFormat(format, u.negative, u.scale, Uint128{u.significand}, flags);
    return {p.negative, p.exponent, p.significand & ((std::uint64_t{1} << fractionBits) - 1)};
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
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return fromInterchange(
        singleFormat, {(bits >> 31) != 0, static_cast<int>((bits >> 23) & 0xFF), bits & 0x7FFFFF},
        flags);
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
    const Interchange v = toInterchange(singleFormat, x, flags);
    const std::uint32_t bits = (v.negative ? std::uint32_t{1} << 31 : 0) |
                               static_cast<std::uint32_t>(v.exponent) << 23 |
                               static_cast<std::uint32_t>(v.fraction);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace runtime::software
