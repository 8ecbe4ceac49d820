#pragma once
// Node's process as the program's host: standard input and output are files or pipes, never the
// console, and the environment is the process's.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace platform {

// Whole writes to a descriptor of node's process (1 standard output, 2 standard error); a failure
// drops the bytes.
void writeDescriptor(int descriptor, std::string_view bytes);

class PipeHost final : public Host {
public:
    bool inputIsConsole() override { return false; }
    bool outputIsConsole() override { return false; }
    // Whole writes to descriptor 1; a failure (a closed pipe) drops the bytes.
    void writeOutput(std::string_view bytes) override;
    // Reads descriptor 0 in blocks; -1 at its end and after a read error, from then on.
    int readInputByte() override;
    std::optional<std::string> environment(const char* name) override;
    // Blocks the process for that long.
    void pause(int milliseconds) override;

private:
    char buffer[4096];
    std::size_t next = 0;
    std::size_t filled = 0;
    bool ended = false;
};

}  // namespace platform
