#pragma once
// The bit patterns of singles and doubles, for tests that compare results to the bit.

#include <bit>
#include <cstdint>

inline std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}
inline std::uint64_t bitsOf(double value) {
    return std::bit_cast<std::uint64_t>(value);
}
inline float floatFromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}
inline double doubleFromBits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}
