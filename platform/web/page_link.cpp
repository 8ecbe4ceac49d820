#include "platform/web/page_link.h"

#include <emscripten.h>

// The page's geotimeWrite takes a copy of the bytes before this returns.
// clang-format off
EM_JS(void, geotimePageWrite, (const char* bytes, int length),
      { Module["geotimeWrite"](HEAPU8.slice(bytes, bytes + length)); });
// clang-format on

namespace platform {

bool PageLink::send(std::string_view bytes) {
    if (bytes.empty()) return true;
    geotimePageWrite(bytes.data(), static_cast<int>(bytes.size()));
    sent = true;
    return true;
}

std::optional<KnownTerminal> PageLink::known() const {
    KnownTerminal widget;
    if (!sent) widget.cursor = CellPosition{1, 1};
    widget.modes = {true, false, false, true, 1};
    return widget;
}

void PageLink::restore() {
    send(restoreBytes);
    restoreBytes.clear();
}

}  // namespace platform
