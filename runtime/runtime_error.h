#pragma once
// The texts of the ends of the run: the one-line report of a run-time error and the fatal texts.

#include <cstdint>
#include <string>

#include "runtime/error_codes.h"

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

// "\r\nrun-time error " and the R60nn text of the fatal error.
std::string fatalText(FatalError error);

}  // namespace runtime
