// The run state's error trap: it takes one raise and clears itself.

#include <gtest/gtest.h>

#include "runtime/support/run_state.h"

TEST(RunState, trapTakesTheErrorAndClearsItself) {
    runtime::RunState run;
    run.setErrorTrap();
    try {
        run.raiseRuntimeError(runtime::ErrorCode::overflow);
    } catch (const runtime::TrappedError& e) {
        EXPECT_EQ(e.code, runtime::ErrorCode::overflow);
    }
    EXPECT_FALSE(run.errorTrapSet());
    EXPECT_THROW(run.raiseRuntimeError(runtime::ErrorCode::inputPastEndOfFile),
                 runtime::ProgramEnd);
}
