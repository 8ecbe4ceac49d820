#pragma once
// Standard input read a block at a time, with look-ahead: what a host's peekInput and takeInput
// are made of, over the host's own read; and the host made of it.

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/host.h"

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

// A host whose standard input is a stream, read in blocks through BufferedInput: the host gives
// its raw read.
class StreamHost : public Host {
public:
    std::string_view peekInput() override { return input.peek(); }
    void takeInput(std::size_t count) override { input.take(count); }

protected:
    // As BufferedInput::Read: at most capacity bytes, waiting for one at least; 0 at the end of
    // the input, below 0 after a read error.
    virtual std::ptrdiff_t readInput(char* bytes, std::size_t capacity) = 0;
    // The bytes read ahead and not yet taken, without reading.
    std::string_view heldInput() const { return input.held(); }

private:
    BufferedInput input{
        [this](char* bytes, std::size_t capacity) { return readInput(bytes, capacity); }};
};

}  // namespace platform
