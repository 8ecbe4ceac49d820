#pragma once
// The display of a run without a screen: no controlling terminal, or a run in the background.

#include "platform/display.h"

namespace platform {

// Acts on nothing. It reports the standard screen, so that the console works as usual and only
// the drawing is lost.
class NullDisplay final : public Display {
public:
    std::optional<DisplayState> query() override { return DisplayState{}; }
    void putRun(int, int, std::string_view, std::uint8_t) override {}
    void scrollUp(int, int, std::uint8_t) override {}
    void blank(int, int, std::uint8_t) override {}
    void showCursor(int, int, CursorShape) override {}
    void hideCursor() override {}
    void bell() override {}
    void loadPalette() override {}
    void writeThrough(int, int, std::string_view) override {}
    void flush() override {}
};

}  // namespace platform
