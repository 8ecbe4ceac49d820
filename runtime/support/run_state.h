#pragma once
// The run state and the ways to end the run. A leaf header: every folder may include it.

#include <cstdint>

#include "runtime/support/program_end.h"
#include "runtime/support/redirection.h"

namespace runtime {

// The run state: one instance for the whole run, passed by reference.
class RunState {
public:
    std::uint16_t lastErrorCode = 0;
    // Offset of the module's statement in progress; the dialogue sets it before each call.
    std::uint16_t statementOffset = 0;

    // Where the text goes and the keys come from: set once by the start-up, before the module
    // runs, and read by the console and the end of the run. Until then nothing is redirected.
    const Redirection& redirection() const { return redirection_; }
    void setRedirection(const Redirection& r) { redirection_ = r; }

    // Never returns: the run ends with a report of the code.
    [[noreturn]] void raiseRuntimeError(ErrorCode code) {
        throw ProgramEnd{EndKind::runtimeError, codeOf(code), statementOffset};
    }
    [[noreturn]] void endProgram() { throw ProgramEnd{EndKind::normal, 0, statementOffset}; }
    // The caller has moved the cursor behind the typed text; "*Break*" is written at the top.
    [[noreturn]] void breakProgram() {
        throw ProgramEnd{EndKind::breakKey, codeOf(ErrorCode::breakKey), statementOffset};
    }

private:
    Redirection redirection_;
};

}  // namespace runtime
