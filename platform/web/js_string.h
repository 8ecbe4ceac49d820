#pragma once
// A string from JavaScript, as the web hosts take one: an EM_JS function returns the text as
// UTF-8 in the free store, made by stringToNewUTF8 (which the web programs link in), or null
// where there is none.

#include <optional>
#include <string>

namespace platform {

// The text as a string, the free store's copy freed; nullopt for null.
std::optional<std::string> takeJsString(char* text);

}  // namespace platform
