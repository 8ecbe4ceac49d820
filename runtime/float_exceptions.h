#pragma once
// From the conditions that the arithmetic reports to a run-time error code.

#include <cstdint>

#include "runtime/extended.h"

namespace runtime {

// The error for the flags raised by one expression, 0 when there are none. When several
// are raised the first of invalid operation (6, "Overflow"), division by zero (11) and
// overflow (6) decides. Underflow and inexact results are never reported.
std::uint16_t floatExceptionError(FloatFlags flags);

}  // namespace runtime
