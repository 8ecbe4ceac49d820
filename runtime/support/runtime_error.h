#pragma once
// The texts of the ends of the run: the one-line report of a run-time error and the fatal texts.

#include <cstdint>
#include <string>

#include "runtime/support/error_codes.h"

namespace runtime {

// The module's name as stored: 8 characters, no terminator.
inline constexpr char moduleName[8] = {'G', 'E', 'O', 'T', 'I', 'M', 'E', '1'};

// The text of a code: codes 1 to 255 are error numbers (entry 0x1000 + n), other codes name
// their entry directly; "Unprintable error" where there is none. No line end is added.
std::string messageText(std::uint16_t code);

// The report of code raised at offset: CR LF, the message, for codes other than the start-up
// failures the location (" in " below 0x9400, "module ", the name, " at address ", area:offset
// in hexadecimal), CR LF.
std::string reportText(std::uint16_t code, std::uint16_t offset);

// The report of code up to the offset: reportText(code, offset) is this text, hex4 of offset and
// CR LF. For a report that is finished where the offset is known, as in a signal handler.
// requires !isStartupFailure(code)
std::string reportBeforeOffset(std::uint16_t code);

// The four upper-case hexadecimal digits of value into digits[0] to digits[3]. Async-signal-safe.
constexpr void hex4(std::uint16_t value, char* digits) {
    constexpr char hexDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 4; ++i) digits[i] = hexDigits[(value >> (12 - 4 * i)) & 0xF];
}

// "\r\nrun-time error " and the R60nn text of the fatal error.
std::string fatalText(FatalError error);

}  // namespace runtime
