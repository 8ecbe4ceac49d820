#pragma once
// The ends of the run as they travel to the top of the program. A leaf header: every folder,
// the hosts included, may include it.

#include <cstdint>

#include "runtime/support/error_codes.h"

namespace runtime {

// The code area of the module GEOTIME1 in the report's address.
inline constexpr std::uint16_t moduleCodeArea = 0x1F3A;

enum class EndKind : std::uint8_t {
    normal,          // endProgram
    runtimeError,    // raiseRuntimeError
    breakKey,        // breakProgram
    startupFailure,  // a code for which isStartupFailure holds, during start-up
    fatalError,      // fatalError: "run-time error R60nn"
    hangup,          // the terminal went away: end at once without touching it
};

// The one exception that carries an end of the run to startProgram.
struct ProgramEnd {
    EndKind kind;
    std::uint16_t code;    // the ErrorCode, ErrorCode::breakKey for a break, the FatalError
    std::uint16_t offset;  // the statement in progress, for the report's address
};

}  // namespace runtime
