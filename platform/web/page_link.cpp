#include "platform/web/page_link.h"

#include <emscripten.h>

// The page's geotimeWrite takes a copy of the bytes before this returns.
// clang-format off
EM_JS(void, geotimePageWrite, (const char* bytes, int length),
      { Module["geotimeWrite"](HEAPU8.slice(bytes, bytes + length)); });
// clang-format on

namespace platform {

bool PageLink::send(std::string_view bytes) {
    if (!bytes.empty()) geotimePageWrite(bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

void PageLink::restore() {
    send(restoreBytes);
    restoreBytes.clear();
}

}  // namespace platform
