#pragma once
// A host's standard input a byte at a time, as the tests of a host read it: the console takes it
// by peekInput and takeInput only.

#include <string_view>

#include "platform/host.h"

namespace support {

// The next byte of the host's standard input, or -1 at its end.
inline int readInputByte(platform::Host& host) {
    const std::string_view ahead = host.peekInput();
    if (ahead.empty()) return -1;
    const auto byte = static_cast<unsigned char>(ahead.front());
    host.takeInput(1);
    return byte;
}

}  // namespace support
