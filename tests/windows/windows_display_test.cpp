#include "platform/windows/display.h"

#include <gtest/gtest.h>

namespace {

// The console cursor's size is the share of the cell that the PC shape covers.
TEST(WindowsDisplay, cursorSizesOfTheShapes) {
    struct Case {
        platform::CursorShape shape;
        DWORD percent;
    };
    constexpr Case cases[] = {
        {platform::underlineCursor, 13},
        {platform::lowerHalfCursor, 50},
        {0x0607, 25},
        {0x0007, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::WindowsDisplay::cursorPercent(c.shape), c.percent) << c.shape;
        EXPECT_EQ(platform::WindowsDisplay::shapeOfPercent(c.percent), c.shape) << c.percent;
    }
    EXPECT_EQ(platform::WindowsDisplay::shapeOfPercent(1), platform::underlineCursor);
}

}  // namespace
