#pragma once
// Where a VT-style keyboard's bytes come from: the controlling terminal, the page's terminal
// widget. A source only waits and hands over what came; the keyboard decodes it.

#include <chrono>
#include <cstdint>
#include <span>

namespace platform {

class InputSource {
public:
    virtual ~InputSource() = default;

    // What one wait brought.
    struct Arrival {
        enum class Kind : std::uint8_t {
            input,        // bytes, or the break key, or both
            timeout,      // nothing came in the time given
            interrupted,  // the wait was cut short (a signal); nothing came
        };
        Kind kind = Kind::timeout;
        // The bytes in the order they came; valid until the next call of the source.
        std::span<const std::uint8_t> bytes;
        // After the bytes, the break key, which no byte carries (the page's Break button).
        bool breakKey = false;
    };

    static constexpr std::chrono::milliseconds forever{-1};

    // Waits at most timeout for input (forever, or any negative timeout: as long as it takes;
    // zero: only looks) and takes what has come. A source whose terminal has gone calls
    // terminalGone().
    virtual Arrival wait(std::chrono::milliseconds timeout) = 0;
    // Drops whatever the source holds unread.
    virtual void discard() = 0;
    // Before queries go out: the terminal must not echo or hold back the answers.
    virtual void prepareForReplies() {}
};

}  // namespace platform
