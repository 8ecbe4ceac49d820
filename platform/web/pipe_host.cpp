#include "platform/web/pipe_host.h"

#include <emscripten.h>

#include "platform/web/js_string.h"

// Node's own file calls on descriptors 0 and 1, blocking, so that pipes and files behave as for a
// native program. A pipe that node made non-blocking answers EAGAIN: tried again.
// clang-format off
EM_JS(int, geotimePipeRead, (char* buffer, int capacity), {
    const fs = require("fs");
    for (;;) {
        try {
            return fs.readSync(0, HEAPU8.subarray(buffer, buffer + capacity), 0, capacity, null);
        } catch (e) {
            if (e.code === "EOF") return 0;
            if (e.code !== "EAGAIN") return -1;
        }
    }
});
// clang-format on

// clang-format off
EM_JS(void, geotimePipeWrite, (int descriptor, const char* bytes, int length), {
    const fs = require("fs");
    let done = 0;
    while (done < length) {
        try {
            done += fs.writeSync(descriptor, HEAPU8.subarray(bytes + done, bytes + length));
        } catch (e) {
            if (e.code !== "EAGAIN") return;  // a closed pipe or a full disk: ignored
        }
    }
});
// clang-format on

// The environment variable name (see js_string.h), or null where it is not set.
// clang-format off
EM_JS(char*, geotimePipeEnvironment, (const char* name), {
    const value = process.env[UTF8ToString(name)];
    return value === undefined ? 0 : stringToNewUTF8(value);
});
// clang-format on

// clang-format off
EM_JS(void, geotimePipePause, (int milliseconds),
      { Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, milliseconds); });
// clang-format on

namespace platform {

void writeDescriptor(int descriptor, std::string_view bytes) {
    if (!bytes.empty()) geotimePipeWrite(descriptor, bytes.data(), static_cast<int>(bytes.size()));
}

void PipeHost::writeOutput(std::string_view bytes) {
    writeDescriptor(1, bytes);
}

std::ptrdiff_t PipeHost::readInput(char* bytes, std::size_t capacity) {
    return geotimePipeRead(bytes, static_cast<int>(capacity));
}

std::optional<std::string> PipeHost::environment(const char* name) {
    return takeJsString(geotimePipeEnvironment(name));
}

void PipeHost::pause(int milliseconds) {
    geotimePipePause(milliseconds);
}

}  // namespace platform
