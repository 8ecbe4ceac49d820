#pragma once
// The ends of the run and the error trap. A leaf header: every folder may include it.

#include <cstdint>

namespace runtime {

// The code area of the module GEOTIME1 in the report's address.
inline constexpr std::uint16_t moduleCodeArea = 0x1F3A;

enum class EndKind : std::uint8_t {
    normal,          // endProgram
    runtimeError,    // raiseRuntimeError with no trap set
    breakKey,        // breakProgram
    startupFailure,  // a code of 0x9800 and above during start-up
    fatalError,      // fatalError: "run-time error R60nn"
    hangup,          // the terminal went away: end at once without touching it
};

// The one exception that carries an end of the run to startProgram.
struct ProgramEnd {
    EndKind kind;
    std::uint16_t code;    // run-time error code, 0x800D for a break, n for a fatal error
    std::uint16_t offset;  // the statement in progress, for the report's address
};

// A run-time error raised while the input's error trap is set; the input catches it.
struct TrappedError {
    std::uint16_t code;
};

// The run state: one instance for the whole run, passed by reference.
class RunState {
public:
    bool inputRedirected = false;
    bool outputRedirected = false;
    std::uint16_t lastErrorCode = 0;
    // Offset of the module's statement in progress; the dialogue sets it before each call.
    std::uint16_t statementOffset = 0;

    bool errorTrapSet() const { return errorTrap; }
    void setErrorTrap() { errorTrap = true; }
    void clearErrorTrap() { errorTrap = false; }

    // Never returns: the trap takes the code when set, otherwise the run ends with a report.
    [[noreturn]] void raiseRuntimeError(std::uint16_t code) {
        if (errorTrap) {
            errorTrap = false;
            throw TrappedError{code};
        }
        throw ProgramEnd{EndKind::runtimeError, code, statementOffset};
    }
    [[noreturn]] void endProgram() { throw ProgramEnd{EndKind::normal, 0, statementOffset}; }
    // The caller has moved the cursor behind the typed text; "*Break*" is written at the top.
    [[noreturn]] void breakProgram() {
        throw ProgramEnd{EndKind::breakKey, 0x800D, statementOffset};
    }

private:
    bool errorTrap = false;
};

}  // namespace runtime
