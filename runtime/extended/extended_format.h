#pragma once
// The pieces of the portable extended arithmetic: 128-bit magnitudes, the formats and the one
// rounding function, the unpacked operands and the special values. Only extended_software.cpp
// includes it.

#include <bit>
#include <cstdint>

#include "runtime/extended/extended.h"
#include "runtime/extended/uint128.h"

namespace extended::software {

// ---- 128-bit magnitudes ----

inline constexpr int wideBits = 128;

inline bool isZero(Uint128 w) {
    return w == 0;
}

// requires !isZero(w); the index of the leading one bit, 0 to 127
inline int leadingBit(Uint128 w) {
    return bitWidth(w) - 1;
}

inline Uint128 shiftLeft(Uint128 w, int n) {  // requires 0 <= n; bits above 127 are lost
    return n >= wideBits ? Uint128{} : w << n;
}

inline Uint128 shiftRight(Uint128 w, int n) {  // requires 0 <= n
    return n >= wideBits ? Uint128{} : w >> n;
}

inline bool bitAt(Uint128 w, int i) {  // requires 0 <= i; false beyond bit 127
    return ((shiftRight(w, i)).low() & 1) != 0;
}

inline bool anyBelow(Uint128 w, int i) {  // any of bits 0 to i - 1 set
    if (i <= 0) return false;
    if (i >= wideBits) return !isZero(w);
    return !isZero(shiftLeft(w, wideBits - i));
}

// Shift right; any one bit shifted out is ORed into bit 0 so that rounding still sees it.
inline Uint128 shiftRightJam(Uint128 w, int n) {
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

inline constexpr Format extendedFormat{Extended::significandBits, Extended::exponentBias,
                                       Extended::maxExponent};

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
inline Packed roundToFormat(const Format& format, bool negative, int scale, Uint128 magnitude,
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

inline Unpacked unpack(Extended x) {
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

inline bool isNaN(Kind k) {
    return k == Kind::quietNaN || k == Kind::signalingNaN;
}

inline Extended zero(bool negative) {
    return {negative, 0, 0};
}
inline Extended minusOne() {
    return {true, Extended::exponentBias, Extended::integerBit};
}
inline Extended infinity(bool negative) {
    return {negative, Extended::maxExponent, Extended::integerBit};
}

// The result of an invalid operation: the negative quiet NaN with no payload.
inline Extended defaultNaN(FloatFlags& flags) {
    flags.invalid = true;
    return {true, Extended::maxExponent, Extended::integerBit | Extended::quietBit};
}

inline Extended quieted(Extended nan, FloatFlags& flags) {
    if ((nan.significand & Extended::quietBit) == 0) flags.invalid = true;
    nan.significand |= Extended::quietBit;
    return nan;
}

// Two operands, at least one a NaN: a quiet NaN wins over a signalling one, then the
// larger significand, then the positive sign.
inline Extended propagateNaN(Extended a, Unpacked ua, Extended b, Unpacked ub, FloatFlags& flags) {
    if (ua.kind == Kind::signalingNaN || ub.kind == Kind::signalingNaN) flags.invalid = true;
    if (!isNaN(ub.kind)) return quieted(a, flags);
    if (!isNaN(ua.kind)) return quieted(b, flags);
    if (ua.kind != ub.kind) return quieted(ua.kind == Kind::quietNaN ? a : b, flags);
    if (a.significand != b.significand) {
        return quieted(a.significand > b.significand ? a : b, flags);
    }
    return quieted(a.negative ? b : a, flags);
}

inline Extended packExtended(Packed p) {
    if (p.exponent == extendedFormat.maxExponent) return infinity(p.negative);
    return {p.negative, static_cast<std::uint16_t>(p.exponent), p.significand};
}

inline Extended roundExtended(bool negative, int scale, Uint128 magnitude, FloatFlags& flags) {
    return packExtended(roundToFormat(extendedFormat, negative, scale, magnitude, flags));
}

// A finite value brought to an integer bit at 63.
inline Unpacked normalised(Unpacked u) {
    const int shift = std::countl_zero(u.significand);
    u.significand <<= shift;
    u.scale -= shift;
    return u;
}

}  // namespace extended::software
