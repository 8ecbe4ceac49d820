#pragma once
// The page's terminal widget as the keyboard's input source: the bytes it sends for key presses,
// and the page's Break button.

#include <chrono>
#include <cstdint>

#include "platform/vt/input_source.h"

namespace platform {

class PageInputSource final : public InputSource {
public:
    // Gives the page's event loop its turn while it waits (the widget's input arrives only then),
    // and wakes as soon as the page gathers input; a wait of zero only looks. The page never goes
    // away and never interrupts a wait.
    Arrival wait(std::chrono::milliseconds timeout) override;
    void discard() override;

private:
    // Takes what the page has gathered, up to and including a press of the Break button.
    Arrival take();

    std::uint8_t bytes[256] = {};
};

}  // namespace platform
