#pragma once
// The program on POSIX systems.

#include "platform/posix_process/program.h"

namespace platform {

// The program of this host, a POSIX process (posixProcessProgram): the run on the controlling
// terminal when there is one (the screen drawn on it, keys from it when standard input is it),
// otherwise with no screen; the terminal put back as it was found at every end, signals included.
runtime::ProgramHost posixProgram();

}  // namespace platform
