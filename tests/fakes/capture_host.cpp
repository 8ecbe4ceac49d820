/*
 * Keeps the program's output and feeds it scripted input, counting the calls for the tests.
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
    // Without the cast, byte 255 would read as the end's -1 where char is signed.
    return static_cast<unsigned char>(input[inputRead++]);
}

std::optional<std::string> CaptureHost::environment(const char* name) {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
}

}  // namespace fakes
