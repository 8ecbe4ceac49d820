#pragma once
// The terminal's capabilities from the terminfo database.

#include <optional>

#include "platform/vt/terminal_traits.h"

namespace platform {

// The capabilities of the terminal named term from its terminfo entry, on top of builtIn: the
// flags (bce) and the parameter forms (cup, csr, Ss) come from the entry, the strings it has
// replace the built-in ones, and those it lacks keep them (the entries of tmux and screen have
// no smam / rmam though both terminals obey them). Empty without an entry, where the library
// cannot be loaded, and in a build without terminfo. Loads the library (on the first call) and
// reads the database: only for a terminal that will be drawn on.
std::optional<TerminalCapabilities> terminfoCapabilities(const char* term,
                                                         const TerminalCapabilities& builtIn);

}  // namespace platform
