#include "platform/web/page_host.h"

#include <emscripten.h>

#include "platform/web/js_string.h"

// The value of the query parameter name (see js_string.h), or null when the query has no such
// parameter.
// clang-format off
EM_JS(char*, geotimePageSetting, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value === null ? 0 : stringToNewUTF8(value);
});
// clang-format on

namespace platform {

void PageHost::writeOutput(std::string_view bytes) {
    link.send(bytes);
}

std::optional<std::string> PageHost::environment(const char* name) {
    return takeJsString(geotimePageSetting(name));
}

void PageHost::pause(int milliseconds) {
    emscripten_sleep(static_cast<unsigned>(milliseconds));
}

}  // namespace platform
