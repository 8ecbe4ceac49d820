/*
 * Derives what the display assumes about a terminal from TERM, COLORTERM and the locale flag,
 * without asking the terminal. fromEnvironment() sets the encoding and colour flags and takes the
 * rest from builtIn(), which matches TERM against name patterns. TERM is compared with regard to
 * case, COLORTERM without.
 */
#include "platform/vt/terminal_traits.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// substr() stops at the end of the text, so a text shorter than the prefix compares unequal: "st"
// does not start with "st-".
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower() is undefined for negative values other than EOF, which a plain char can
               // hold, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

TerminalCapabilities TerminalCapabilities::builtIn(const char* term) {
    const std::string_view name = term ? term : "";
    TerminalCapabilities caps;
    caps.cursorAddressing = name != "dumb";
    // These erase with the default background, whatever colour is set; so does an unknown one.
    caps.backgroundColourErase =
        !(name.empty() || name == "dumb" || startsWith(name, "screen") ||
          startsWith(name, "tmux") || name.find("kitty") != std::string_view::npos);
    if (name == "linux") {
        caps.shapes = CursorShapeControl::linuxVt;
        caps.shapeReset = vt::linuxDefaultShape;
    } else {
        // Shapes and background erase are settled independently: "xterm-kitty" matches "xterm"
        // here and gets DECSCUSR, though "kitty" in its name has already turned the erase flag
        // off.
        for (std::string_view family : {"xterm", "vte", "kitty", "alacritty", "foot", "wezterm",
                                        "tmux", "ms-terminal", "st-"}) {
            if (startsWith(name, family) || name == "st")
                caps.shapes = CursorShapeControl::decscusr;
        }
        // Without an entry the terminal's own default is not known: 0 asks for it.
        if (caps.shapes == CursorShapeControl::decscusr) caps.shapeReset = vt::cursorStyle(0);
    }
    return caps;
}

TerminalTraits TerminalTraits::fromEnvironment(const char* term, const char* colorTerm,
                                               bool localeIsUtf8) {
    const std::string_view name = term ? term : "";
    const std::string_view colours = colorTerm ? colorTerm : "";
    TerminalTraits traits;
    traits.utf8 = localeIsUtf8;
    traits.trueColour =
        equalsIgnoringCase(colours, "truecolor") || equalsIgnoringCase(colours, "24bit");
    traits.linuxConsole = name == "linux";
    traits.capabilities = TerminalCapabilities::builtIn(term);
    return traits;
}

}  // namespace platform
