#pragma once
// The text into which a single-precision number is turned.

#include <cstddef>
#include <cstdint>
#include <string>

namespace console {

// The longest text formatSingle gives: sign, 7 digits, point, "E", sign, two digits.
inline constexpr std::size_t maxNumberText = 13;

// The sign position ("-" or a blank) followed by at most 7 significant digits, in fixed or
// exponent notation; " 0" for both zeros.
std::string formatSingle(float value);

// The same into out (at least maxNumberText bytes); returns the length, 2 to 13.
std::size_t formatSingle(float value, char* out);

}  // namespace console
