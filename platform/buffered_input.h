#pragma once
// Standard input read a block at a time, with look-ahead: what a host's peekInput and takeInput
// are made of, over the host's own read.

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

namespace platform {

class BufferedInput {
public:
    // Reads at most capacity bytes into bytes, waiting for one at least: how many it read, 0 at
    // the end of the input, below 0 after a read error (which ends the input too).
    using Read = std::function<std::ptrdiff_t(char* bytes, std::size_t capacity)>;
    explicit BufferedInput(Read read) : read(std::move(read)) {}
    // The view of peek points into the object itself.
    BufferedInput(const BufferedInput&) = delete;
    BufferedInput& operator=(const BufferedInput&) = delete;

    // The bytes read ahead and not yet taken, at least one; a block is read only when they are
    // all taken. Empty at the end of the input, and from then on. Valid until the next call.
    std::string_view peek();
    // Takes the first count bytes of peek's view (count is at most its size).
    void take(std::size_t count);
    // The next byte, or -1 at the end of the input.
    int readByte();
    // What peek would give without reading: the bytes read ahead and not yet taken.
    std::string_view held() const { return {buffer + next, filled - next}; }

private:
    Read read;
    char buffer[4096];
    std::size_t next = 0;
    std::size_t filled = 0;
    bool ended = false;
};

}  // namespace platform
