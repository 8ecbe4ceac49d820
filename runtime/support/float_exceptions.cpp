/*
 * Turns accumulated floating-point flags into at most one error code.
 */
#include "runtime/support/float_exceptions.h"

namespace runtime {

std::optional<ErrorCode> floatExceptionError(extended::FloatFlags flags) {
    // 0/0 raises invalid, not divideByZero, so it reports overflow.
    if (flags.invalid) return ErrorCode::overflow;
    if (flags.divideByZero) return ErrorCode::divisionByZero;
    if (flags.overflow) return ErrorCode::overflow;
    return std::nullopt;
}

}  // namespace runtime
