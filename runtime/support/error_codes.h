#pragma once
// The run-time error codes that the program raises and the fatal errors it can end with, each
// named once. A leaf header: every folder may include it.

#include <cstdint>

namespace runtime {

// A run-time error code: 1 to 255 are error numbers, whose texts are the message table's entries
// 0x1000 + n; larger codes name their entry directly.
enum class ErrorCode : std::uint16_t {
    illegalFunctionCall = 5,  // a colour number outside 0 to 31
    overflow = 6,             // also an invalid operation of the arithmetic
    outOfMemory = 7,
    divisionByZero = 11,
    typeMismatch = 13,  // a "%" or "&" suffix on a number that does not qualify
    inputPastEndOfFile = 62,
    breakKey = 0x800D,  // "*Break*": not raised, but the last error code after a break
    wrongHostVersion = 0x9800,
    consoleInitFailure = 0x9801,
};

constexpr std::uint16_t codeOf(ErrorCode code) {
    return static_cast<std::uint16_t>(code);
}

// The start-up failures are the codes from wrongHostVersion on: their report names no place in
// the module, and the run ends without the end prompt.
constexpr bool isStartupFailure(std::uint16_t code) {
    return code >= codeOf(ErrorCode::wrongHostVersion);
}

// The fatal errors "run-time error R60nn", by n.
enum class FatalError : std::uint8_t {
    stackOverflow = 0,        // R6000
    floatNotLoaded = 2,       // R6002
    integerDivideByZero = 3,  // R6003
};

}  // namespace runtime
