/*
 * Moves a JavaScript text into C++ ownership.
 */
#include "platform/web/js_string.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> takeJsString(char* text) {
    // An empty text still gives a value.
    if (!text) return std::nullopt;
    std::string copy(text);
    std::free(text);
    return copy;
}

}  // namespace platform
