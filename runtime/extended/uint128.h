#pragma once
// A 128-bit unsigned integer: the compiler's own where it has one (64-bit targets of g++ and
// clang), two 64-bit words elsewhere (32-bit targets, MSVC). Both give the same results; the
// operators behave as the built-in unsigned ones do, wrapping modulo 2^128.

#include <bit>
#include <compare>
#include <cstdint>

#if defined(__SIZEOF_INT128__)
#define GEOTIME_NATIVE_UINT128 1
#else
#define GEOTIME_NATIVE_UINT128 0
#endif

namespace extended {

class Uint128 {
public:
    constexpr Uint128() = default;
    constexpr Uint128(std::uint64_t low) : Uint128(0, low) {}  // NOLINT: widening, as built in
#if GEOTIME_NATIVE_UINT128
    constexpr Uint128(std::uint64_t high, std::uint64_t low) : value_((Native{high} << 64) | low) {}
#else
    constexpr Uint128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}
#endif

    constexpr std::uint64_t high() const {
#if GEOTIME_NATIVE_UINT128
        return static_cast<std::uint64_t>(value_ >> 64);
#else
        return high_;
#endif
    }
    constexpr std::uint64_t low() const {
#if GEOTIME_NATIVE_UINT128
        return static_cast<std::uint64_t>(value_);
#else
        return low_;
#endif
    }

    // The full product of two words.
    static constexpr Uint128 product(std::uint64_t a, std::uint64_t b) {
#if GEOTIME_NATIVE_UINT128
        return Uint128(FromNative{}, Native{a} * b);
#else
        constexpr std::uint64_t mask = 0xFFFFFFFF;
        const std::uint64_t aLow = a & mask, aHigh = a >> 32, bLow = b & mask, bHigh = b >> 32;
        const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
        const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
        const std::uint64_t middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);
        return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
                (middle << 32) | (lowLow & mask)};
#endif
    }

    friend constexpr Uint128 operator+(Uint128 a, Uint128 b) {
#if GEOTIME_NATIVE_UINT128
        return {FromNative{}, a.value_ + b.value_};
#else
        const std::uint64_t low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
#endif
    }
    friend constexpr Uint128 operator-(Uint128 a, Uint128 b) {
#if GEOTIME_NATIVE_UINT128
        return {FromNative{}, a.value_ - b.value_};
#else
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
#endif
    }
    // The low 128 bits of the product.
    friend constexpr Uint128 operator*(Uint128 a, Uint128 b) {
#if GEOTIME_NATIVE_UINT128
        return {FromNative{}, a.value_ * b.value_};
#else
        const Uint128 low = product(a.low_, b.low_);
        return {low.high_ + a.high_ * b.low_ + a.low_ * b.high_, low.low_};
#endif
    }
    // requires 0 <= n < 128
    friend constexpr Uint128 operator<<(Uint128 a, int n) {
#if GEOTIME_NATIVE_UINT128
        return {FromNative{}, a.value_ << n};
#else
        if (n == 0) return a;
        if (n >= 64) return {a.low_ << (n - 64), 0};
        return {(a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n};
#endif
    }
    // requires 0 <= n < 128
    friend constexpr Uint128 operator>>(Uint128 a, int n) {
#if GEOTIME_NATIVE_UINT128
        return {FromNative{}, a.value_ >> n};
#else
        if (n == 0) return a;
        if (n >= 64) return {0, a.high_ >> (n - 64)};
        return {a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n))};
#endif
    }
    friend constexpr Uint128 operator&(Uint128 a, Uint128 b) {
        return {a.high() & b.high(), a.low() & b.low()};
    }
    friend constexpr Uint128 operator|(Uint128 a, Uint128 b) {
        return {a.high() | b.high(), a.low() | b.low()};
    }

    constexpr Uint128& operator+=(Uint128 b) {
        return *this = *this + b;
    }
    constexpr Uint128& operator-=(Uint128 b) {
        return *this = *this - b;
    }
    constexpr Uint128& operator<<=(int n) {
        return *this = *this << n;
    }
    constexpr Uint128& operator>>=(int n) {
        return *this = *this >> n;
    }
    constexpr Uint128& operator|=(Uint128 b) {
        return *this = *this | b;
    }
    constexpr Uint128& operator++() {
        return *this += 1;
    }

    friend constexpr bool operator==(Uint128 a, Uint128 b) {
        return a.high() == b.high() && a.low() == b.low();
    }
    friend constexpr std::strong_ordering operator<=>(Uint128 a, Uint128 b) {
        if (a.high() != b.high()) return a.high() <=> b.high();
        return a.low() <=> b.low();
    }

    // Quotient and remainder of a division by a word. requires divisor != 0
    struct Division;
    constexpr Division dividedBy(std::uint64_t divisor) const;

private:
#if GEOTIME_NATIVE_UINT128
    __extension__ typedef unsigned __int128 Native;
    struct FromNative {};
    constexpr Uint128(FromNative, Native value) : value_(value) {}
    Native value_ = 0;
#else
    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
#endif
};

struct Uint128::Division {
    Uint128 quotient;
    std::uint64_t remainder;
};

constexpr Uint128::Division Uint128::dividedBy(std::uint64_t divisor) const {
#if GEOTIME_NATIVE_UINT128
    return {{FromNative{}, value_ / divisor}, static_cast<std::uint64_t>(value_ % divisor)};
#else
    // Restoring division, one bit a step; the remainder stays below the divisor, so below 2^64,
    // with the bit shifted out of it kept apart.
    Uint128 quotient;
    std::uint64_t remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const bool carry = (remainder >> 63) != 0;
        remainder = (remainder << 1) | (((*this >> bit).low_) & 1);
        quotient <<= 1;
        if (carry || remainder >= divisor) {
            remainder -= divisor;  // modulo 2^64: the true difference is below the divisor
            quotient.low_ |= 1;
        }
    }
    return {quotient, remainder};
#endif
}

// The number of bits up to the highest one; 0 for zero.
constexpr int bitWidth(Uint128 a) {
    return static_cast<int>(a.high() != 0 ? 64 + std::bit_width(a.high())
                                          : std::bit_width(a.low()));
}

}  // namespace extended
