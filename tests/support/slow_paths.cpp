/*
 * Sends the number scanner and the 64-bit rounding down their slow, exact routes, so that results
 * of the fast paths can be compared with them.
 */
#include "support/slow_paths.h"

#include "console/numbers/number_scanner.h"

namespace support {

console::ScannedNumber scanNumberFully(std::string_view line, std::size_t start) {
    return console::scanning::scanItem({line.data(), line.size()}, start);
}

console::Binary64 roundTo64BitsExactly(std::uint64_t digits, int exponent) {
    const console::Estimate x = console::estimate(digits, exponent);
    return exponent < 0 ? console::settleExactly(x, digits, exponent) : console::roundEstimate(x);
}

}  // namespace support
