#include "platform/windows/keyboard.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/windows/control_handler.h"

namespace {

using platform::KeyPress;

// An input handle that never holds a record: only the break can come.
class QuietInput {
public:
    QuietInput() : handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~QuietInput() { CloseHandle(handle); }
    QuietInput(const QuietInput&) = delete;
    QuietInput& operator=(const QuietInput&) = delete;
    HANDLE handle;
};

// The console calls the handler on a thread of its own while the program waits for a key.
TEST(WindowsKeyboard, ctrlBreakWakesTheWaitAsTheBreakKey) {
    QuietInput input;
    platform::WindowsKeyboard keyboard(input.handle, true);
    std::thread console([] {
        Sleep(50);
        EXPECT_TRUE(platform::onControlEvent(CTRL_BREAK_EVENT));
    });
    EXPECT_EQ(keyboard.readKey(), KeyPress::breakKey());
    console.join();
    EXPECT_FALSE(keyboard.keyWaiting());
}

TEST(WindowsKeyboard, aBreakWaitsUntilTakenAndIsDiscardedWithTheRest) {
    QuietInput input;
    platform::WindowsKeyboard keyboard(input.handle, true);
    EXPECT_TRUE(platform::onControlEvent(CTRL_BREAK_EVENT));
    EXPECT_TRUE(keyboard.keyWaiting());
    EXPECT_TRUE(keyboard.keyWaiting());  // asking does not take it
    keyboard.discardPending();
    EXPECT_FALSE(keyboard.keyWaiting());
}

}  // namespace
