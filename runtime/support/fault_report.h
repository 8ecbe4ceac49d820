#pragma once
// The report of a processor fault: prepared before any fault can come, finished in the fault's
// handler with the statement then in progress. Finishing it is async-signal-safe.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/support/runtime_error.h"

namespace runtime {

class FaultReport {
public:
    // The texts before and after the offset, together at most this long.
    static constexpr std::size_t capacity = 200;
    // What finish() may write: the texts and the four digits.
    static constexpr std::size_t finishedCapacity = capacity + 4;

    // Copies the texts, cut to capacity in all; offset is read when the fault comes (null: no
    // digits). The caller makes sure that no fault is reported while this runs.
    void prepare(std::string_view before, const std::uint16_t* offset, std::string_view after) {
        beforeLength = std::min(before.size(), capacity);
        std::memcpy(this->before, before.data(), beforeLength);
        afterLength = std::min(after.size(), capacity - beforeLength);
        std::memcpy(this->after, after.data(), afterLength);
        this->offset = offset;
    }
    void forgetOffset() { offset = nullptr; }

    // Writes the text before, the offset's four upper-case hexadecimal digits, and the text
    // after into out (finishedCapacity bytes); returns the length. Async-signal-safe.
    std::size_t finish(char* out) const noexcept {
        std::size_t length = 0;
        std::memcpy(out, before, beforeLength);
        length += beforeLength;
        if (const std::uint16_t* at = offset.load()) {
            hex4(*static_cast<const volatile std::uint16_t*>(at), out + length);
            length += 4;
        }
        std::memcpy(out + length, after, afterLength);
        return length + afterLength;
    }

private:
    char before[capacity]{};
    char after[capacity]{};
    std::size_t beforeLength = 0;
    std::size_t afterLength = 0;
    std::atomic<const std::uint16_t*> offset{nullptr};
};

}  // namespace runtime
