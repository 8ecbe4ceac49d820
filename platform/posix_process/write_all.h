#pragma once
// A whole write to a file descriptor, for the program's own path and for signal handlers alike.

#include <cstddef>

namespace platform {

// Writes all length bytes, surviving partial writes and interruptions (EINTR); false on any other
// failure, after which some of the bytes may be written. Async-signal-safe: only write(2), and
// errno is left as it was.
bool writeAll(int fd, const char* bytes, std::size_t length) noexcept;

}  // namespace platform
