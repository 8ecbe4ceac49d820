#include "platform/web/page_host.h"

#include <emscripten.h>

#include <cstdlib>

// The value of the query parameter name as a string in the free store, or null when the query has
// no such parameter.
// clang-format off
EM_JS(char*, geotimePageSetting, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
// clang-format on

namespace platform {

void PageHost::writeOutput(std::string_view bytes) {
    link.send(bytes);
}

std::optional<std::string> PageHost::environment(const char* name) {
    char* value = geotimePageSetting(name);
    if (!value) return std::nullopt;
    std::string text(value);
    std::free(value);
    return text;
}

void PageHost::pause(int milliseconds) {
    emscripten_sleep(static_cast<unsigned>(milliseconds));
}

}  // namespace platform
