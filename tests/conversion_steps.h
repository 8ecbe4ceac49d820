#pragma once
// The whole conversion through the arithmetic's steps, as the dialogue runs them, and a
// deliberately short variant of it, for the tests of the arithmetic and the precision search.

#include <gtest/gtest.h>

#include <cmath>

#include "dialogue/conversion_arithmetic.h"
#include "runtime/extended/extended.h"
#include "runtime/support/error_codes.h"

namespace conversion_steps {

using dialogue::ConversionVariables;
using dialogue::StoreFault;
using extended::ExtendedUnit;

// The three numbers of the result line.
struct Shown {
    float hours, minutes, seconds;
};

// The whole conversion in the dialogue's order; no store may fail.
struct Conversion {
    ConversionVariables vars;
    Shown shown;
};

inline Conversion convert(ExtendedUnit& unit, float degrees, float minutes, float seconds) {
    Conversion c;
    c.vars.arcDegrees = degrees;
    c.vars.arcMinutes = minutes;
    c.vars.arcSeconds = seconds;
    for (auto step : {dialogue::divideByFifteen, dialogue::carryFractions, dialogue::carrySeconds,
                      dialogue::carryMinutes}) {
        const StoreFault fault = step(unit, c.vars);
        EXPECT_FALSE(fault) << "error "
                            << runtime::codeOf(fault.error.value_or(runtime::ErrorCode{}))
                            << " at call site " << static_cast<int>(fault.site);
    }
    const dialogue::ShownSeconds shown = dialogue::shownSeconds(unit, c.vars.timeSeconds);
    EXPECT_FALSE(shown.fault);
    c.shown = {c.vars.timeHours, c.vars.timeMinutes, shown.value};
    return c;
}

// A deliberately wrong conversion with intermediates of type T (double: 53 bits, float: 24)
// and the same stores, to show where the 64-bit significand matters. Each operation goes
// through a volatile of its type: on x87 the arithmetic would otherwise keep 64 bits.
template <class T>
inline Shown convertWithShortIntermediates(float degrees, float minutes, float seconds) {
    auto r = [](T x) {
        volatile T rounded = x;
        return rounded;
    };
    auto store = [](T x) {
        volatile float rounded = static_cast<float>(x);
        return rounded;
    };
    auto floor = [&](T x) { return r(std::floor(x)); };
    float hours = store(r(T{degrees} / T{15}));
    float mins = store(r(T{minutes} / T{15}));
    float secs = store(r(T{seconds} / T{15}));
    mins = store(r(r(r(T{hours} - floor(T{hours})) * T{60}) + T{mins}));
    secs = store(r(r(r(T{mins} - floor(T{mins})) * T{60}) + T{secs}));
    hours = store(floor(T{hours}));
    mins = store(floor(T{mins}));
    if (secs >= 60) {
        secs = store(r(T{secs} - T{60}));
        mins = store(r(T{mins} + T{1}));
    }
    if (mins >= 60) {
        mins = store(r(T{mins} - T{60}));
        hours = store(r(T{hours} + T{1}));
    }
    return {hours, mins, store(r(floor(r(T{secs} * T{1000})) / T{1000}))};
}

}  // namespace conversion_steps
