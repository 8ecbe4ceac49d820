/*
 * Plays the host from memory: a peeked byte leaves the script at once and is then held, so
 * repeated peeks return it until takeInput releases it.
 */
#include "fakes/capture_host.h"

namespace fakes {

void CaptureHost::writeOutput(std::string_view bytes) {
    ++writes;
    output.append(bytes);
}

int CaptureHost::readInputByte() {
    if (inputRead == input.size()) {
        ++endReads;
        return -1;
    }
    // Without the cast a byte of 0xFF could come back as -1, the mark of the end.
    return static_cast<unsigned char>(input[inputRead++]);
}

std::string_view CaptureHost::peekInput() {
    if (!holding) {
        const int byte = readInputByte();
        if (byte < 0) return {};
        held = static_cast<char>(byte);
        holding = true;
    }
    return {&held, 1};
}

void CaptureHost::takeInput(std::size_t count) {
    if (count > 0) holding = false;
}

std::optional<std::string> CaptureHost::environment(const char* name) {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
}

}  // namespace fakes
