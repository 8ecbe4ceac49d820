#include "platform/posix/terminfo.h"

#include <string>
#include <string_view>

#include "platform/vt/sequences.h"

#if GEOTIME_TERMINFO
#ifdef GEOTIME_TINFO_SONAME
#include <dlfcn.h>
#endif
// Last: term.h defines macros named after every capability (columns, lines, ...).
#include <term.h>
#endif

namespace platform {

#if GEOTIME_TERMINFO
namespace {

// The library's calls that the capabilities need, with the types of term.h.
struct Tinfo {
    decltype(&::setupterm) setupterm;
    decltype(&::tigetstr) tigetstr;
    decltype(&::tigetflag) tigetflag;
    decltype(&::tiparm) tiparm;
    decltype(&::set_curterm) setCurterm;
    decltype(&::del_curterm) delCurterm;
};

#ifdef GEOTIME_TINFO_SONAME

template <typename Function>
bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The library is loaded by its soname on the first call, which a run makes only for a terminal
// it draws on: a run without one never pays for loading it. Where it cannot be loaded, or lacks
// a call, there are no capabilities from the database and the built-in table stands in. Its own
// imports are bound at once: one it cannot bind is a failure here, not in the middle of a call.
std::optional<Tinfo> loadTinfo() {
    void* library = dlopen(GEOTIME_TINFO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    Tinfo t{};
    if (bind(library, "setupterm", t.setupterm) && bind(library, "tigetstr", t.tigetstr) &&
        bind(library, "tigetflag", t.tigetflag) && bind(library, "tiparm", t.tiparm) &&
        bind(library, "set_curterm", t.setCurterm) && bind(library, "del_curterm", t.delCurterm)) {
        return t;
    }
    dlclose(library);
    return std::nullopt;
}

#else

// Linked in (a static build never loads a library at run time).
std::optional<Tinfo> loadTinfo() {
    return Tinfo{&::setupterm, &::tigetstr,    &::tigetflag,
                 &::tiparm,    &::set_curterm, &::del_curterm};
}

#endif

const std::optional<Tinfo>& tinfo() {
    static const std::optional<Tinfo> loaded = loadTinfo();
    return loaded;
}

// A string capability without its padding ($<5>, which tputs turns into delays), or empty.
std::optional<std::string> stringCapability(const Tinfo& t, const char* name) {
    const char* value = t.tigetstr(name);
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
bool expandsTo(const Tinfo& t, const char* name, std::string_view expected, int first,
               int second = 0) {
    const std::optional<std::string> form = stringCapability(t, name);
    if (!form) return false;
    const char* expanded = t.tiparm(form->c_str(), first, second);
    return expanded != nullptr && expected == expanded;
}

void replaceIfPresent(const Tinfo& t, std::string& target, const char* name) {
    if (std::optional<std::string> value = stringCapability(t, name)) target = std::move(*value);
}

}  // namespace

std::optional<TerminalCapabilities> terminfoCapabilities(const char* term,
                                                         const TerminalCapabilities& builtIn) {
    if (term == nullptr || *term == '\0') return std::nullopt;
    const std::optional<Tinfo>& loaded = tinfo();
    if (!loaded) return std::nullopt;
    const Tinfo& t = *loaded;
    int error = 0;
    // No output descriptor: nothing is asked of the terminal, only the database is read.
    if (t.setupterm(term, -1, &error) != 0) return std::nullopt;  // ERR: no entry, no database
    TerminalCapabilities caps = builtIn;
    caps.cursorAddressing = expandsTo(t, "cup", vt::cursorPosition(13, 35), 12, 34);
    caps.scrollRegion = expandsTo(t, "csr", vt::scrollRegion(3, 24), 2, 23);
    caps.backgroundColourErase = t.tigetflag("bce") == 1;
    replaceIfPresent(t, caps.cursorInvisible, "civis");
    replaceIfPresent(t, caps.cursorNormal, "cnorm");
    replaceIfPresent(t, caps.keypadOn, "smkx");
    replaceIfPresent(t, caps.keypadOff, "rmkx");
    replaceIfPresent(t, caps.autowrapOff, "rmam");
    replaceIfPresent(t, caps.autowrapOn, "smam");
    // The Linux console's shapes are its own sequences, which its entry does not describe.
    if (caps.shapes != CursorShapeControl::linuxVt) {
        const bool decscusr = expandsTo(t, "Ss", vt::cursorStyle(3), 3);
        // A terminal of the xterm family whose entry leaves the shapes out is asked at start.
        const bool family = builtIn.shapes == CursorShapeControl::decscusr;
        caps.shapes = decscusr ? CursorShapeControl::decscusr
                      : family ? CursorShapeControl::askTerminal
                               : CursorShapeControl::none;
        caps.shapeReset = decscusr ? stringCapability(t, "Se").value_or(vt::cursorStyle(0)) : "";
    }
    t.delCurterm(t.setCurterm(nullptr));
    return caps;
}

#else

std::optional<TerminalCapabilities> terminfoCapabilities(const char*, const TerminalCapabilities&) {
    return std::nullopt;
}

#endif

}  // namespace platform
