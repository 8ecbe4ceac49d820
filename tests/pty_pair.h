#pragma once
// Both sides of a pseudo-terminal, for tests that need a real terminal without a child process.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace testing_pty {

struct PtyPair {
    int master = -1;
    int slave = -1;

    PtyPair() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~PtyPair() {
        closeMaster();
        if (slave >= 0) ::close(slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Hands the slave side over to an owner that closes it.
    int releaseSlave() {
        const int fd = slave;
        slave = -1;
        return fd;
    }
    void closeMaster() {
        if (master >= 0) ::close(master);
        master = -1;
    }

    // What a user types.
    void type(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t n = ::write(master, bytes.data(), bytes.size());
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // What the program wrote, gathered until nothing comes for quiet.
    std::string screenBytes(std::chrono::milliseconds quiet = std::chrono::milliseconds{50}) const {
        std::string out;
        pollfd p{master, POLLIN, 0};
        while (::poll(&p, 1, static_cast<int>(quiet.count())) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }
};

}  // namespace testing_pty
