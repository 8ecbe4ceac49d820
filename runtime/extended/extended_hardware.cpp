// The extended format on the processor's floating-point unit, through long double.
//
// Each operation copies its operands into volatile long doubles, clears the unit's
// flags, computes into a volatile result and reads the flags at once. The volatile
// accesses and the memory clobbers of the status instructions keep the compiler from
// moving the arithmetic across them, which it would otherwise be free to do.
//
// The flags are read and cleared with the instructions themselves, not through <cfenv>:
// some C libraries ask the processor for SSE support (CPUID) on every feclearexcept and
// fetestexcept, a hundred times the cost of the arithmetic.

#include "runtime/extended/extended.h"

#if GEOTIME_HARDWARE_EXTENDED

#include <cmath>
#include <cstring>

namespace extended::hardware {
namespace {

// The x86 layout: 8 bytes of significand, then sign and exponent in 2 bytes.
constexpr std::size_t significandBytes = 8;
constexpr std::uint16_t signBit = 0x8000;

long double toNative(Extended x) {
    long double value = 0;
    const std::uint16_t signAndExponent =
        static_cast<std::uint16_t>((x.negative ? signBit : 0) | x.exponent);
    std::memcpy(&value, &x.significand, significandBytes);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + significandBytes, &signAndExponent,
                sizeof signAndExponent);
    return value;
}

Extended fromNative(long double value) {
    Extended x;
    std::uint16_t signAndExponent;
    std::memcpy(&x.significand, &value, significandBytes);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + significandBytes,
                sizeof signAndExponent);
    x.negative = (signAndExponent & signBit) != 0;
    x.exponent = static_cast<std::uint16_t>(signAndExponent & ~signBit);
    return x;
}

// The exception flags, at the same bits in the x87 status word and in MXCSR.
constexpr unsigned invalidBit = 0x01;
constexpr unsigned divideByZeroBit = 0x04;
constexpr unsigned overflowBit = 0x08;
constexpr unsigned allFlagBits = 0x3F;  // with denormal, underflow and precision

// The x87 unit does the long double arithmetic; the SSE unit, where the build uses it, may do a
// conversion, so both are cleared and both are read.
void startOperation() {
    asm volatile("fnclex" ::: "memory");
#if defined(__SSE__)
    unsigned control;
    asm volatile("stmxcsr %0" : "=m"(control)::"memory");
    control &= ~allFlagBits;
    asm volatile("ldmxcsr %0" ::"m"(control) : "memory");
#endif
}

void collectFlags(FloatFlags& flags) {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status)::"memory");
    unsigned raised = status;
#if defined(__SSE__)
    unsigned control;
    asm volatile("stmxcsr %0" : "=m"(control)::"memory");
    raised |= control;
#endif
    flags.invalid = flags.invalid || (raised & invalidBit) != 0;
    flags.divideByZero = flags.divideByZero || (raised & divideByZeroBit) != 0;
    flags.overflow = flags.overflow || (raised & overflowBit) != 0;
}

enum class Operation : std::uint8_t { add, sub, mul, div };

Extended binary(Operation op, Extended a, Extended b, FloatFlags& flags) {
    volatile long double x = toNative(a);
    volatile long double y = toNative(b);
    volatile long double result = 0;
    startOperation();
    switch (op) {
        case Operation::add:
            result = x + y;
            break;
        case Operation::sub:
            result = x - y;
            break;
        case Operation::mul:
            result = x * y;
            break;
        case Operation::div:
            result = x / y;
            break;
    }
    collectFlags(flags);
    return fromNative(result);
}

}  // namespace

Extended fromFloat(float value, FloatFlags& flags) {
    startOperation();  // first: on x87 the copy itself may load the value and quieten a NaN
    volatile float in = value;
    volatile long double result = in;
    collectFlags(flags);
    return fromNative(result);
}

Extended add(Extended a, Extended b, FloatFlags& flags) {
    return binary(Operation::add, a, b, flags);
}
Extended sub(Extended a, Extended b, FloatFlags& flags) {
    return binary(Operation::sub, a, b, flags);
}
Extended mul(Extended a, Extended b, FloatFlags& flags) {
    return binary(Operation::mul, a, b, flags);
}
Extended div(Extended a, Extended b, FloatFlags& flags) {
    return binary(Operation::div, a, b, flags);
}

Extended wholePart(Extended x, FloatFlags& flags) {
    volatile long double in = toNative(x);
    startOperation();
    volatile long double result = std::floor(in);
    collectFlags(flags);
    return fromNative(result);
}

Ordering compare(Extended a, Extended b, FloatFlags& flags) {
    volatile long double x = toNative(a);
    volatile long double y = toNative(b);
    startOperation();
    // Quiet comparisons: only signalling NaNs and refused encodings raise invalid.
    volatile bool unordered = std::isunordered(x, y);
    volatile bool below = std::isless(x, y);
    volatile bool above = std::isgreater(x, y);
    collectFlags(flags);
    if (unordered) return Ordering::unordered;
    if (below) return Ordering::less;
    return above ? Ordering::greater : Ordering::equal;
}

float toFloat(Extended x, FloatFlags& flags) {
    volatile long double in = toNative(x);
    startOperation();
    volatile float result = static_cast<float>(in);
    collectFlags(flags);
    return result;
}

}  // namespace extended::hardware

#endif  // GEOTIME_HARDWARE_EXTENDED
