/*
 * Checks that a set error trap receives one raise as TrappedError, and that the next raise ends
 * the run.
 */
#include <gtest/gtest.h>

#include "runtime/run_state.h"

TEST(RunState, trapTakesTheErrorAndClearsItself) {
    runtime::RunState run;
    run.setErrorTrap();
    try {
        run.raiseRuntimeError(6);
    } catch (const runtime::TrappedError& e) {
        EXPECT_EQ(e.code, 6);
    }
    EXPECT_FALSE(run.errorTrapSet());
    EXPECT_THROW(run.raiseRuntimeError(62), runtime::ProgramEnd);
}
