#include "platform/windows/control_handler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "runtime/run_end.h"

namespace {

// Each end happens in a child process (a death test): the handler ends the process at once.

TEST(WindowsControlHandler, ctrlCFromOutsideEndsAsInterrupted) {
    EXPECT_EXIT(platform::onControlEvent(CTRL_C_EVENT),
                testing::ExitedWithCode(runtime::statusBreak), "");
}

TEST(WindowsControlHandler, ctrlBreakWithoutAKeyboardEndsAsInterrupted) {
    platform::setBreakEvent(nullptr);
    EXPECT_EXIT(platform::onControlEvent(CTRL_BREAK_EVENT),
                testing::ExitedWithCode(runtime::statusBreak), "");
}

TEST(WindowsControlHandler, theConsoleClosingEndsAsGone) {
    for (DWORD event :
         {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
        EXPECT_EXIT(platform::onControlEvent(event), testing::ExitedWithCode(runtime::statusHangup),
                    "")
            << event;
    }
}

TEST(WindowsControlHandler, anIntegerDivisionByZeroIsReportedWithItsStatus) {
    static const std::uint16_t offset = 0x00AE;
    EXPECT_EXIT(
        {
            // The report goes to standard output, here standard error, which the test reads.
            SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
            platform::catchProcessorFaults("Division by zero at 1F3A:", &offset, "\r\n", 1);
            volatile int dividend = 7;  // both unknown: no quotient is folded away
            volatile int zero = 0;
            volatile int quotient = dividend / zero;
            std::exit(quotient);  // not reached
        },
        testing::ExitedWithCode(1), "^Division by zero at 1F3A:00AE");
}

}  // namespace
