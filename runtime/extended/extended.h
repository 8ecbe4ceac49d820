#pragma once
// The 80-bit extended format: values, and the two implementations of its arithmetic.
//
// Every operation rounds to nearest, ties to even. Results below the smallest normal
// number become subnormals; underflow and inexact results pass silently. Invalid
// operation, division by zero and overflow are recorded as flags for the caller.
// Both implementations give the same bits for every operand, NaN payloads included:
// the portable one follows the processor's rules for NaNs and for encodings it
// refuses (unnormals, pseudo-infinities, pseudo-NaNs).

#include <cfloat>
#include <cstdint>

// 1 where long double is the x86 processor's 80-bit format, whose flags the hardware
// implementation reads from the x87 and SSE status registers.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__x86_64__) || defined(__i386__))
#define GEOTIME_HARDWARE_EXTENDED 1
#else
#define GEOTIME_HARDWARE_EXTENDED 0
#endif

namespace extended {

// The conditions that arithmetic reports; the others pass silently.
struct FloatFlags {
    bool invalid = false;
    bool divideByZero = false;
    bool overflow = false;

    bool any() const { return invalid || divideByZero || overflow; }
    FloatFlags& operator|=(FloatFlags other) {
        invalid = invalid || other.invalid;
        divideByZero = divideByZero || other.divideByZero;
        overflow = overflow || other.overflow;
        return *this;
    }
    friend bool operator==(FloatFlags, FloatFlags) = default;
};

// One value in the extended format, as its fields are encoded.
struct Extended {
    static constexpr int significandBits = 64;
    static constexpr int exponentBias = 16383;
    static constexpr std::uint16_t maxExponent = 0x7FFF;  // infinities and NaNs
    static constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t quietBit = std::uint64_t{1} << 62;

    bool negative = false;
    std::uint16_t exponent = 0;     // biased, 15 bits; 0 for zeros and subnormals
    std::uint64_t significand = 0;  // the integer bit is explicit: set in every normal value

    friend bool operator==(const Extended&, const Extended&) = default;
};

enum class Ordering : std::uint8_t { less, equal, greater, unordered };

enum class ExtendedImpl : std::uint8_t {
    hardware,  // the processor's long double
    software,  // the portable implementation in integer arithmetic
};

// True when this build and this processor give long double the 80-bit format with a
// 64-bit significand and the precision control is set to use all of it.
bool hardwareExtendedAvailable();

// The implementation to use for the run: the portable one when no87Set or when the
// hardware lacks the format.
ExtendedImpl chooseExtended(bool no87Set);

// The portable implementation. Flags are added to `flags`, never cleared.
namespace software {
Extended fromFloat(float value, FloatFlags& flags);  // exact; a signalling NaN is quietened
Extended add(Extended a, Extended b, FloatFlags& flags);
Extended sub(Extended a, Extended b, FloatFlags& flags);
Extended mul(Extended a, Extended b, FloatFlags& flags);
Extended div(Extended a, Extended b, FloatFlags& flags);
Extended wholePart(Extended x, FloatFlags& flags);            // the floor, toward minus infinity
Ordering compare(Extended a, Extended b, FloatFlags& flags);  // quiet: a quiet NaN raises nothing
float toFloat(Extended x, FloatFlags& flags);
}  // namespace software

#if GEOTIME_HARDWARE_EXTENDED
// The processor's long double, with the same contracts as the portable implementation.
namespace hardware {
Extended fromFloat(float value, FloatFlags& flags);
Extended add(Extended a, Extended b, FloatFlags& flags);
Extended sub(Extended a, Extended b, FloatFlags& flags);
Extended mul(Extended a, Extended b, FloatFlags& flags);
Extended div(Extended a, Extended b, FloatFlags& flags);
Extended wholePart(Extended x, FloatFlags& flags);
Ordering compare(Extended a, Extended b, FloatFlags& flags);
float toFloat(Extended x, FloatFlags& flags);
}  // namespace hardware
#endif

// The arithmetic of the run: one implementation, chosen at start, and the flags raised
// since the last clearFlags().
class ExtendedUnit {
public:
    // The hardware is used only where hardwareExtendedAvailable(); otherwise the portable
    // implementation stands in for it.
    explicit ExtendedUnit(ExtendedImpl wanted);

    ExtendedImpl impl() const { return chosen; }

    Extended fromFloat(float value);  // exact
    Extended add(Extended a, Extended b);
    Extended sub(Extended a, Extended b);
    Extended mul(Extended a, Extended b);
    Extended div(Extended a, Extended b);
    // The floor of x, toward minus infinity, not a truncation: the largest whole number not above
    // x, exact; a whole number and a zero come back unchanged, so the whole part of -0 is -0,
    // that of -0.25 is -1.
    Extended wholePart(Extended x);
    Ordering compare(Extended a, Extended b);
    float toFloat(Extended x);  // rounded once, to nearest, ties to even

    FloatFlags flags() const { return raised; }
    void clearFlags() { raised = FloatFlags{}; }

private:
    ExtendedImpl chosen;
    FloatFlags raised;
};

}  // namespace extended
