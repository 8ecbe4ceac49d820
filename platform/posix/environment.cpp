/*
 * Derives the terminal's traits from the environment. The UTF-8 answer goes with TERM and
 * COLORTERM into TerminalTraits, whose capabilities a terminfo entry then replaces. Asking for the
 * codeset switches the process-wide LC_CTYPE briefly, so no other thread may use the locale
 * meanwhile.
 */
#include "platform/posix/environment.h"

#include "platform/posix/terminfo.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {
namespace {

// Ignores case and accepts both spellings: "de_DE.UTF-8" and "en_US.utf8" match.
bool mentionsUtf8(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

bool localeIsUtf8() {
    // The program's own locale stays "C": only the environment's codeset is asked for.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied because the next setlocale call may overwrite the string behind the pointer.
    const std::string saved = current ? current : "C";
    const char* found = std::setlocale(LC_CTYPE, "");
    bool utf8 = false;
    if (found) {
        utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    } else {
        // The named locale is not installed: its name still tells the codeset.
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(variable);
            // An empty variable counts as unset; the first non-empty one decides alone, so
            // LC_ALL=xx_XX gives false even with LANG=en_US.UTF-8.
            if (value && *value) {
                utf8 = mentionsUtf8(value);
                break;
            }
        }
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
}

TerminalTraits terminalTraitsOfThisProcess() {
    const char* term = std::getenv("TERM");
    TerminalTraits traits =
        TerminalTraits::fromEnvironment(term, std::getenv("COLORTERM"), localeIsUtf8());
    // Without an entry, the capabilities derived from the environment stay.
    if (auto fromDatabase = terminfoCapabilities(term, traits.capabilities)) {
        traits.capabilities = std::move(*fromDatabase);
    }
    return traits;
}

}  // namespace platform
