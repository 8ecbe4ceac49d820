#pragma once
// The layout of a single (binary32): the sign bit, an 8-bit biased exponent and a 23-bit
// fraction, the integer bit of normal values hidden. Below every folder: each may include it.

#include <cstdint>

namespace extended::binary32 {

inline constexpr int fractionBits = 23;
inline constexpr int precision = fractionBits + 1;  // significand bits, the hidden one counted
inline constexpr int exponentBias = 127;
inline constexpr int maxExponent = 0xFF;  // the biased exponent of infinities and NaNs
// The weight of the last bit of a subnormal, and of the smallest normal's last bit: 2^-149.
inline constexpr int lastPlaceOfSubnormals = 1 - exponentBias - fractionBits;

inline constexpr std::uint32_t signBit = std::uint32_t{1} << 31;
inline constexpr std::uint32_t exponentMask = std::uint32_t{maxExponent} << fractionBits;
inline constexpr std::uint32_t fractionMask = (std::uint32_t{1} << fractionBits) - 1;
inline constexpr std::uint32_t quietBit = std::uint32_t{1} << (fractionBits - 1);  // of a NaN
// Positive infinity; above it, up to the sign bit, the NaNs.
inline constexpr std::uint32_t infinityBits = exponentMask;

struct Fields {
    bool negative = false;
    int exponent = 0;  // biased: 0 for zeros and subnormals, maxExponent for infinities and NaNs
    std::uint32_t fraction = 0;
};

constexpr Fields fieldsOf(std::uint32_t bits) {
    return {(bits & signBit) != 0, static_cast<int>((bits & exponentMask) >> fractionBits),
            bits & fractionMask};
}

// requires 0 <= exponent <= maxExponent and fraction <= fractionMask
constexpr std::uint32_t bitsOf(Fields fields) {
    return (fields.negative ? signBit : 0) |
           static_cast<std::uint32_t>(fields.exponent) << fractionBits | fields.fraction;
}

}  // namespace extended::binary32
