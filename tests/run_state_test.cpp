// The run state's error trap: it takes one raise and clears itself, and it goes with its guard.

#include <gtest/gtest.h>

#include <new>
#include <optional>

#include "runtime/support/run_state.h"

namespace {

// What a raise does now: the trap's code, or empty when the raise ends the run.
std::optional<runtime::ErrorCode> trappedCodeOfARaise(runtime::RunState& run) {
    try {
        run.raiseRuntimeError(runtime::ErrorCode::inputPastEndOfFile);
    } catch (const runtime::TrappedError& e) {
        return e.code;
    } catch (const runtime::ProgramEnd&) {
    }
    return std::nullopt;
}

TEST(RunState, trapTakesOneErrorAndGoesWithItsGuard) {
    runtime::RunState run;
    EXPECT_EQ(trappedCodeOfARaise(run), std::nullopt);
    {
        const runtime::RunState::ErrorTrap trap(run);
        EXPECT_EQ(trappedCodeOfARaise(run), runtime::ErrorCode::inputPastEndOfFile);
        EXPECT_EQ(trappedCodeOfARaise(run), std::nullopt);  // cleared by the raise it took
    }
    { const runtime::RunState::ErrorTrap trap(run); }
    EXPECT_EQ(trappedCodeOfARaise(run), std::nullopt);  // cleared when the guard went
    try {
        const runtime::RunState::ErrorTrap trap(run);
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    EXPECT_EQ(trappedCodeOfARaise(run), std::nullopt);  // and when another exception took it
}

}  // namespace
