#pragma once
// The program on POSIX systems.

#include "runtime/program_main.h"

namespace platform {

// What the one main needs of this host: the run's signal handling, then the run on the
// controlling terminal when there is one (the screen drawn on it, keys from it when standard
// input is it), otherwise with no screen; the terminal put back as it was found at every end.
// When the terminal went away the run ends the process as if killed by SIGHUP.
runtime::ProgramHost posixProgram();

}  // namespace platform
