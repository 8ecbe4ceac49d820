#include "dialogue/conversion_arithmetic.h"

#include "runtime/support/float_exceptions.h"

namespace dialogue {

using extended::Extended;
using extended::ExtendedUnit;

namespace {

// The program's constants, each a single.
constexpr float divisor = 15;         // units of arc to one unit of time, on every level
constexpr float carryFactor = 60;     // the carry factor and the carry limit
constexpr float carriedUnit = 1;      // what a carry adds to the next level
constexpr float secondsScale = 1000;  // the shown seconds keep three decimals

StoreFault faultAt(ExtendedUnit& unit, CallSite site) {
    return {runtime::floatExceptionError(unit.flags()), site};
}

// Evaluates one stored expression with fresh flags and rounds its result to single once.
template <class Expression>
StoreFault storeInto(ExtendedUnit& unit, CallSite site, float& variable, Expression expression) {
    unit.clearFlags();
    variable = unit.toFloat(expression());
    return faultAt(unit, site);
}

// value >= 60, with fresh flags; equality counts as reached.
StoreFault carryReached(ExtendedUnit& unit, CallSite site, float value, bool& reached) {
    unit.clearFlags();
    const extended::Ordering order =
        unit.compare(unit.fromFloat(value), unit.fromFloat(carryFactor));
    reached = order == extended::Ordering::greater || order == extended::Ordering::equal;
    return faultAt(unit, site);
}

// (value - wholePart(value)) * 60 + next, all in the extended format.
Extended carriedFraction(ExtendedUnit& unit, float value, float next) {
    const Extended x = unit.fromFloat(value);
    const Extended fraction = unit.sub(x, unit.wholePart(x));
    return unit.add(unit.mul(fraction, unit.fromFloat(carryFactor)), unit.fromFloat(next));
}

StoreFault carry(ExtendedUnit& unit, CallSite test, float& value, CallSite reduced, float& next,
                 CallSite increased) {
    bool reached = false;
    if (StoreFault f = carryReached(unit, test, value, reached); f || !reached) return f;
    if (StoreFault f = storeInto(unit, reduced, value, [&] {
            return unit.sub(unit.fromFloat(value), unit.fromFloat(carryFactor));
        })) {
        return f;
    }
    return storeInto(unit, increased, next,
                     [&] { return unit.add(unit.fromFloat(next), unit.fromFloat(carriedUnit)); });
}

}  // namespace

StoreFault divideByFifteen(ExtendedUnit& unit, ConversionVariables& vars) {
    struct Division {
        CallSite site;
        float ConversionVariables::*from;
        float ConversionVariables::*to;
    };
    static constexpr Division divisions[] = {
        {CallSite::storeHours, &ConversionVariables::arcDegrees, &ConversionVariables::timeHours},
        {CallSite::storeMinutes, &ConversionVariables::arcMinutes,
         &ConversionVariables::timeMinutes},
        {CallSite::storeSeconds, &ConversionVariables::arcSeconds,
         &ConversionVariables::timeSeconds},
    };
    for (const Division& d : divisions) {
        if (StoreFault f = storeInto(unit, d.site, vars.*d.to, [&] {
                return unit.div(unit.fromFloat(vars.*d.from), unit.fromFloat(divisor));
            })) {
            return f;
        }
    }
    return {};
}

StoreFault carryFractions(ExtendedUnit& unit, ConversionVariables& vars) {
    if (StoreFault f = storeInto(unit, CallSite::storeCarryMinutes, vars.timeMinutes, [&] {
            return carriedFraction(unit, vars.timeHours, vars.timeMinutes);
        })) {
        return f;
    }
    // From the minutes just stored, rounded to single.
    if (StoreFault f = storeInto(unit, CallSite::storeCarrySeconds, vars.timeSeconds, [&] {
            return carriedFraction(unit, vars.timeMinutes, vars.timeSeconds);
        })) {
        return f;
    }
    if (StoreFault f = storeInto(unit, CallSite::storeWholeHours, vars.timeHours,
                                 [&] { return unit.wholePart(unit.fromFloat(vars.timeHours)); })) {
        return f;
    }
    return storeInto(unit, CallSite::storeWholeMinutes, vars.timeMinutes,
                     [&] { return unit.wholePart(unit.fromFloat(vars.timeMinutes)); });
}

StoreFault carrySeconds(ExtendedUnit& unit, ConversionVariables& vars) {
    return carry(unit, CallSite::testSecondsCarry, vars.timeSeconds, CallSite::storeSecondsLess60,
                 vars.timeMinutes, CallSite::storeMinutesPlus1);
}

StoreFault carryMinutes(ExtendedUnit& unit, ConversionVariables& vars) {
    return carry(unit, CallSite::testMinutesCarry, vars.timeMinutes, CallSite::storeMinutesLess60,
                 vars.timeHours, CallSite::storeHoursPlus1);
}

ShownSeconds shownSeconds(ExtendedUnit& unit, float timeSeconds) {
    ShownSeconds shown;
    shown.fault = storeInto(unit, CallSite::printSeconds, shown.value, [&] {
        const Extended scale = unit.fromFloat(secondsScale);
        // The product stays extended: rounded to single first, 1.39999998 * 1000 would
        // become 1400 and show 1.4 instead of 1.399.
        const Extended thousandths = unit.wholePart(unit.mul(unit.fromFloat(timeSeconds), scale));
        return unit.div(thousandths, scale);
    });
    return shown;
}

}  // namespace dialogue
