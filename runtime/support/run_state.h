#pragma once
// The run state and its error trap. A leaf header: every folder may include it.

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

    // The error trap, set while one lives: the first raise meanwhile throws TrappedError to its
    // owner, the one that converts typed text, instead of ending the run. The trap clears itself
    // at that raise and when the guard goes, whichever way, so it never outlives the conversion.
    class ErrorTrap {
    public:
        explicit ErrorTrap(RunState& r) : run(r) { run.errorTrap = true; }
        ~ErrorTrap() { run.errorTrap = false; }
        ErrorTrap(const ErrorTrap&) = delete;
        ErrorTrap& operator=(const ErrorTrap&) = delete;

    private:
        RunState& run;
    };

    // Never returns: the trap takes the code while set, otherwise the run ends with a report.
    [[noreturn]] void raiseRuntimeError(ErrorCode code) {
        if (errorTrap) {
            errorTrap = false;
            throw TrappedError{code};
        }
        throw ProgramEnd{EndKind::runtimeError, codeOf(code), statementOffset};
    }
    [[noreturn]] void endProgram() { throw ProgramEnd{EndKind::normal, 0, statementOffset}; }
    // The caller has moved the cursor behind the typed text; "*Break*" is written at the top.
    [[noreturn]] void breakProgram() {
        throw ProgramEnd{EndKind::breakKey, codeOf(ErrorCode::breakKey), statementOffset};
    }

private:
    Redirection redirection_;
    bool errorTrap = false;
};

}  // namespace runtime
