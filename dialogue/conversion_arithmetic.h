#pragma once
// The arithmetic of the conversion: the divisions by 15, the carries of the fractions
// and of 60, and the seconds that the result line shows.
//
// Every expression is evaluated in the extended format, from operands converted to it
// exactly; its result is rounded once to single, where it is stored. The flags are cleared
// before each stored expression and checked after it: the first one that raises a
// reported condition ends the step, naming the store so that the caller can raise the
// error at that store's own address. With the finite values that the input delivers no
// store ever fails.

#include <cstdint>

#include "runtime/extended.h"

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

// Each point where the arithmetic rounds a result to single, or tests a stored value,
// by a fixed number.
enum class Store : std::uint8_t {
    none = 0,
    hoursDivided = 1,    // timeHours = arcDegrees / 15
    minutesDivided = 2,  // timeMinutes = arcMinutes / 15
    secondsDivided = 3,  // timeSeconds = arcSeconds / 15
    // timeMinutes = (timeHours - wholePart(timeHours)) * 60 + timeMinutes
    minutesCarried = 4,
    // timeSeconds = (timeMinutes - wholePart(timeMinutes)) * 60 + timeSeconds, from the
    // timeMinutes just stored
    secondsCarried = 5,
    hoursWhole = 6,         // timeHours = wholePart(timeHours)
    minutesWhole = 7,       // timeMinutes = wholePart(timeMinutes)
    secondsCarryTest = 8,   // timeSeconds >= 60
    secondsReduced = 9,     // timeSeconds = timeSeconds - 60
    minutesIncreased = 10,  // timeMinutes = timeMinutes + 1
    minutesCarryTest = 11,  // timeMinutes >= 60
    minutesReduced = 12,    // timeMinutes = timeMinutes - 60
    hoursIncreased = 13,    // timeHours = timeHours + 1
    secondsShown = 14,      // wholePart(timeSeconds * 1000) / 1000, handed to printNumber
};

// The first store of a step whose expression raised a reported condition.
struct StoreFault {
    std::uint16_t error = 0;  // the run-time error code; 0 when every store of the step passed
    Store store = Store::none;

    explicit operator bool() const { return error != 0; }
};

// Each step stores into vars in order and stops after the first failing store; the
// variables it has not reached keep their values.

// timeHours, timeMinutes, timeSeconds = arcDegrees, arcMinutes, arcSeconds, each / 15.
StoreFault divideByFifteen(runtime::ExtendedUnit& unit, ConversionVariables& vars);

// The fraction of the hours goes into the minutes, then that of the new minutes into the
// seconds; then hours and minutes keep their whole parts (floor: -0.25 hours become -1).
StoreFault carryFractions(runtime::ExtendedUnit& unit, ConversionVariables& vars);

// When timeSeconds >= 60: 60 seconds less, then one minute more. Tested once only.
StoreFault carrySeconds(runtime::ExtendedUnit& unit, ConversionVariables& vars);

// When timeMinutes >= 60: 60 minutes less, then one hour more. Tested once only.
StoreFault carryMinutes(runtime::ExtendedUnit& unit, ConversionVariables& vars);

struct ShownSeconds {
    float value = 0;
    StoreFault fault;
};

// The seconds that the result line shows: cut toward minus infinity to three decimals,
// from the exact product with 1000, rounded to single once at the end. Stores nothing.
ShownSeconds shownSeconds(runtime::ExtendedUnit& unit, float timeSeconds);

}  // namespace dialogue
