#pragma once
// From the conditions that the arithmetic reports to a run-time error code.

#include <optional>

#include "runtime/extended/extended.h"
#include "runtime/support/error_codes.h"

namespace runtime {

// The error for the flags raised by one expression, empty when there are none. When several
// are raised the first of invalid operation (overflow), division by zero and overflow decides.
// Underflow and inexact results are never reported.
std::optional<ErrorCode> floatExceptionError(extended::FloatFlags flags);

}  // namespace runtime
