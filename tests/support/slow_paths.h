#pragma once
// The number core's fast paths taken the long way, for the tests and the fuzz targets to hold
// each fast path to: the same results, by construction.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/numbers/number_parser.h"
#include "console/numbers/round_to_64_bits.h"

namespace support {

// scanNumber without its short path for the common form of a decimal item (digits, a point, an
// exponent, no inner blanks, no suffix): every item through the whole scanner.
console::ScannedNumber scanNumberFully(std::string_view line, std::size_t start);

// console::roundTo64Bits with every estimate of a negative power settled by the exact
// comparison, not only those near a midpoint: how the estimate's error bound is checked. Same
// requirements.
console::Binary64 roundTo64BitsExactly(std::uint64_t digits, int exponent);

}  // namespace support
