/*
 * Repeats write(2) until no bytes are left, so a length of 0 succeeds without a call.
 */
#include "platform/posix_process/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

bool writeAll(int fd, const char* bytes, std::size_t length) noexcept {
    const int saved = errno;
    bool whole = true;
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            whole = false;
            break;
        }
        // After 4 of 10 bytes, the next write starts at byte 4 with 6 left.
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    errno = saved;
    return whole;
}

}  // namespace platform
