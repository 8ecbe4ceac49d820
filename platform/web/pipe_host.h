#pragma once
// Node's process as the program's host: standard input and output are files or pipes, never the
// console, and the environment is the process's.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/buffered_input.h"

namespace platform {

// Whole writes to a descriptor of node's process (1 standard output, 2 standard error); a failure
// drops the bytes.
void writeDescriptor(int descriptor, std::string_view bytes);

class PipeHost final : public StreamHost {
public:
    // Whole writes to descriptor 1; a failure (a closed pipe) drops the bytes.
    void writeOutput(std::string_view bytes) override;
    std::optional<std::string> environment(const char* name) override;
    // Blocks the process for that long.
    void pause(int milliseconds) override;

private:
    bool inputIsConsole() override { return false; }
    bool outputIsConsole() override { return false; }
    // Descriptor 0; its end after a read error too.
    std::ptrdiff_t readInput(char* bytes, std::size_t capacity) override;
};

}  // namespace platform
