#pragma once
// Node's process as the program's host: standard input and output are files or pipes, never the
// console, and the environment is the process's.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/buffered_input.h"
#include "platform/host.h"

namespace platform {

// Whole writes to a descriptor of node's process (1 standard output, 2 standard error); a failure
// drops the bytes.
void writeDescriptor(int descriptor, std::string_view bytes);

class PipeHost final : public Host {
public:
    PipeHost();
    bool inputIsConsole() override { return false; }
    bool outputIsConsole() override { return false; }
    // Whole writes to descriptor 1; a failure (a closed pipe) drops the bytes.
    void writeOutput(std::string_view bytes) override;
    // Descriptor 0 in blocks; its end after a read error too.
    std::string_view peekInput() override { return input.peek(); }
    void takeInput(std::size_t count) override { input.take(count); }
    std::optional<std::string> environment(const char* name) override;
    // Blocks the process for that long.
    void pause(int milliseconds) override;

private:
    BufferedInput input;
};

}  // namespace platform
