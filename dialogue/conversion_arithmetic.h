#pragma once
// The arithmetic of the conversion: the divisions by 15, the carries of the fractions
// and of 60, and the seconds that the result line shows.
//
// Every expression is evaluated in the extended format, from operands converted to it
// exactly; its result is rounded once to single, where it is stored. The flags are cleared
// before each stored expression and checked after it: the first one that raises a
// reported condition ends the step, naming the call site of that store so that the caller
// can raise the error at its own address. With the finite values that the input delivers no
// store ever fails.

#include <optional>

#include "dialogue/call_sites.h"
#include "runtime/extended/extended.h"
#include "runtime/support/error_codes.h"

namespace dialogue {

// The six program-wide single-precision variables; all 0 at the start of the run.
struct ConversionVariables {
    float arcDegrees = 0;
    float arcMinutes = 0;
    float arcSeconds = 0;
    float timeHours = 0;
    float timeMinutes = 0;
    float timeSeconds = 0;
};

// The first store of a step whose expression raised a reported condition. Each point where
// the arithmetic rounds a result to single, or tests a stored value, is named by the call site
// of its statement (the store... and test... sites, and printSeconds for the shown seconds).
struct StoreFault {
    std::optional<runtime::ErrorCode> error;  // empty when every store of the step passed
    CallSite site{};                          // when there is an error

    explicit operator bool() const { return error.has_value(); }
};

// Each step stores into vars in order and stops after the first failing store; the
// variables it has not reached keep their values.

// timeHours, timeMinutes, timeSeconds = arcDegrees, arcMinutes, arcSeconds, each / 15.
StoreFault divideByFifteen(extended::ExtendedUnit& unit, ConversionVariables& vars);

// The fraction of the hours goes into the minutes, then that of the new minutes into the
// seconds; then hours and minutes keep their whole parts (floor: -0.25 hours become -1).
StoreFault carryFractions(extended::ExtendedUnit& unit, ConversionVariables& vars);

// When timeSeconds >= 60: 60 seconds less, then one minute more. Tested once only.
StoreFault carrySeconds(extended::ExtendedUnit& unit, ConversionVariables& vars);

// When timeMinutes >= 60: 60 minutes less, then one hour more. Tested once only.
StoreFault carryMinutes(extended::ExtendedUnit& unit, ConversionVariables& vars);

struct ShownSeconds {
    float value = 0;
    StoreFault fault;
};

// The seconds that the result line shows: cut toward minus infinity to three decimals,
// from the exact product with 1000, rounded to single once at the end. Stores nothing.
ShownSeconds shownSeconds(extended::ExtendedUnit& unit, float timeSeconds);

}  // namespace dialogue
