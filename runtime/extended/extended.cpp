// The choice of implementation and the unit that dispatches to it.

#include "runtime/extended/extended.h"

namespace extended {

bool hardwareExtendedAvailable() {
#if GEOTIME_HARDWARE_EXTENDED
    // The format alone is not enough: a precision control set to 53 or 24 bits would
    // round every result short. 1 + 2^-63 keeps its last bit only with all 64.
    volatile long double one = 1;
    volatile long double lastPlace = 0x1p-63L;
    volatile long double sum = one + lastPlace;
    return sum - one == lastPlace;
#else
    return false;
#endif
}

ExtendedImpl chooseExtended(bool no87Set) {
    return !no87Set && hardwareExtendedAvailable() ? ExtendedImpl::hardware
                                                   : ExtendedImpl::software;
}

ExtendedUnit::ExtendedUnit(ExtendedImpl wanted)
    : chosen(wanted == ExtendedImpl::hardware && hardwareExtendedAvailable()
                 ? ExtendedImpl::hardware
                 : ExtendedImpl::software) {}

// Calls the chosen implementation's function of that name.
#if GEOTIME_HARDWARE_EXTENDED
#define GEOTIME_DISPATCH(call) (chosen == ExtendedImpl::hardware ? hardware::call : software::call)
#else
#define GEOTIME_DISPATCH(call) (software::call)
#endif

Extended ExtendedUnit::fromFloat(float value) {
    return GEOTIME_DISPATCH(fromFloat(value, raised));
}
Extended ExtendedUnit::add(Extended a, Extended b) {
    return GEOTIME_DISPATCH(add(a, b, raised));
}
Extended ExtendedUnit::sub(Extended a, Extended b) {
    return GEOTIME_DISPATCH(sub(a, b, raised));
}
Extended ExtendedUnit::mul(Extended a, Extended b) {
    return GEOTIME_DISPATCH(mul(a, b, raised));
}
Extended ExtendedUnit::div(Extended a, Extended b) {
    return GEOTIME_DISPATCH(div(a, b, raised));
}
Extended ExtendedUnit::wholePart(Extended x) {
    return GEOTIME_DISPATCH(wholePart(x, raised));
}
Ordering ExtendedUnit::compare(Extended a, Extended b) {
    return GEOTIME_DISPATCH(compare(a, b, raised));
}
float ExtendedUnit::toFloat(Extended x) {
    return GEOTIME_DISPATCH(toFloat(x, raised));
}

#undef GEOTIME_DISPATCH

}  // namespace extended
