#include "platform/posix/terminfo.h"

#include <string>
#include <string_view>

#include "platform/vt/sequences.h"

#if GEOTIME_TERMINFO
// Last: term.h defines macros named after every capability (columns, lines, ...).
#include <term.h>
#endif

namespace platform {

#if GEOTIME_TERMINFO
namespace {

// A string capability without its padding ($<5>, which tputs turns into delays), or empty.
std::optional<std::string> stringCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::nullopt;
    std::string text;
    for (std::string_view rest = value; !rest.empty();) {
        if (rest.substr(0, 2) == "$<") {
            const auto close = rest.find('>');
            if (close != std::string_view::npos) {
                rest.remove_prefix(close + 1);
                continue;
            }
        }
        text.push_back(rest.front());
        rest.remove_prefix(1);
    }
    return text;
}

// Whether the capability, with these parameters, is what the display sends in its ECMA-48 form.
bool expandsTo(const char* name, std::string_view expected, int first, int second = 0) {
    const std::optional<std::string> form = stringCapability(name);
    if (!form) return false;
    const char* expanded = tiparm(form->c_str(), first, second);
    return expanded != nullptr && expected == expanded;
}

void replaceIfPresent(std::string& target, const char* name) {
    if (std::optional<std::string> value = stringCapability(name)) target = std::move(*value);
}

}  // namespace

std::optional<TerminalCapabilities> terminfoCapabilities(const char* term,
                                                         const TerminalCapabilities& builtIn) {
    if (term == nullptr || *term == '\0') return std::nullopt;
    int error = 0;
    // No output descriptor: nothing is asked of the terminal, only the database is read.
    if (setupterm(term, -1, &error) != 0) return std::nullopt;  // ERR: no entry, no database
    TerminalCapabilities caps = builtIn;
    caps.cursorAddressing = expandsTo("cup", vt::cursorPosition(13, 35), 12, 34);
    caps.scrollRegion = expandsTo("csr", vt::scrollRegion(3, 24), 2, 23);
    caps.backgroundColourErase = tigetflag("bce") == 1;
    replaceIfPresent(caps.cursorInvisible, "civis");
    replaceIfPresent(caps.cursorNormal, "cnorm");
    replaceIfPresent(caps.keypadOn, "smkx");
    replaceIfPresent(caps.keypadOff, "rmkx");
    replaceIfPresent(caps.autowrapOff, "rmam");
    replaceIfPresent(caps.autowrapOn, "smam");
    // The Linux console's shapes are its own sequences, which its entry does not describe.
    if (caps.shapes != CursorShapeControl::linuxVt) {
        const bool decscusr = expandsTo("Ss", vt::cursorStyle(3), 3);
        // A terminal of the xterm family whose entry leaves the shapes out is asked at start.
        const bool family = builtIn.shapes == CursorShapeControl::decscusr;
        caps.shapes = decscusr ? CursorShapeControl::decscusr
                      : family ? CursorShapeControl::askTerminal
                               : CursorShapeControl::none;
        caps.shapeReset = decscusr ? stringCapability("Se").value_or(vt::cursorStyle(0)) : "";
    }
    del_curterm(cur_term);
    return caps;
}

#else

std::optional<TerminalCapabilities> terminfoCapabilities(const char*, const TerminalCapabilities&) {
    return std::nullopt;
}

#endif

}  // namespace platform
