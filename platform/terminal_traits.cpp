/*
 * Derives a terminal's traits from two environment strings and the locale flag alone, without
 * querying the terminal.
 */
#include "platform/terminal_traits.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr clips to the text's length, so a text shorter than the prefix compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

TerminalTraits TerminalTraits::fromEnvironment(const char* term, const char* colorTerm,
                                               bool localeIsUtf8) {
    // A null variable is treated like an empty one: no background colour erase and no cursor shape
    // family.
    const std::string_view name = term ? term : "";
    const std::string_view colours = colorTerm ? colorTerm : "";
    TerminalTraits traits;
    traits.utf8 = localeIsUtf8;
    traits.trueColour =
        equalsIgnoringCase(colours, "truecolor") || equalsIgnoringCase(colours, "24bit");
    // These erase with the default background, whatever colour is set; so does an unknown one.
    traits.backgroundColourErase =
        !(name.empty() || name == "dumb" || startsWith(name, "screen") ||
          startsWith(name, "tmux") || name.find("kitty") != std::string_view::npos);
    if (name == "linux") {
        traits.shapes = CursorShapeControl::linuxVt;
        traits.linuxConsole = true;
    } else {
        // A name that matches no family, such as "screen", keeps the default shapes.
        for (std::string_view family :
             {"xterm", "vte", "kitty", "alacritty", "foot", "wezterm", "tmux", "ms-terminal"}) {
            if (startsWith(name, family)) traits.shapes = CursorShapeControl::decscusr;
        }
    }
    return traits;
}

}  // namespace platform
