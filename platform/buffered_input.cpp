/*
 * All reading goes through peek, which refills the buffer only once next has caught up with
 * filled; take merely advances next.
 */
#include "platform/buffered_input.h"

#include <cassert>

namespace platform {

std::string_view BufferedInput::peek() {
    if (next == filled && !ended) {
        const std::ptrdiff_t n = read(buffer, sizeof buffer);
        next = 0;
        filled = n > 0 ? static_cast<std::size_t>(n) : 0;
        ended = n <= 0;
    }
    return held();
}

void BufferedInput::take(std::size_t count) {
    assert(count <= filled - next);
    next += count;
}

int BufferedInput::readByte() {
    const std::string_view ahead = peek();
    if (ahead.empty()) return -1;
    take(1);
    // The cast gives byte 0xFF as 255, distinct from the -1 of the end.
    return static_cast<unsigned char>(ahead.front());
}

}  // namespace platform
