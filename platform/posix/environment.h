#pragma once
// This process's environment and locale as the terminal code needs them.

#include "platform/vt/terminal_traits.h"

namespace platform {

// Whether the process's character-type locale (from the environment) uses UTF-8.
bool localeIsUtf8();

// TerminalTraits::fromEnvironment with this process's TERM, COLORTERM and locale, with the
// capabilities of TERM's terminfo entry where there is one. Reads the terminfo database: only
// for a terminal that will be drawn on.
TerminalTraits terminalTraitsOfThisProcess();

}  // namespace platform
