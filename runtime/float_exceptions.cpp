/*
 * Tests the flags in a fixed order, so invalid and divideByZero raised together give 6 rather than
 * 11.
 */
#include "runtime/float_exceptions.h"

namespace runtime {

namespace {
constexpr std::uint16_t overflowError = 6;
constexpr std::uint16_t divisionByZeroError = 11;
}  // namespace

std::uint16_t floatExceptionError(FloatFlags flags) {
    if (flags.invalid) return overflowError;
    if (flags.divideByZero) return divisionByZeroError;
    if (flags.overflow) return overflowError;
    return 0;
}

}  // namespace runtime
