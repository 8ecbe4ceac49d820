#pragma once
// The program on POSIX systems.

#include "runtime/startup.h"

namespace platform {

// The program as main runs it: the run's signal handling, then on the controlling terminal when
// there is one (the screen drawn on it, keys from it when standard input is it), otherwise with
// no screen; the terminal put back as it was found at every end. Returns the exit status; when
// the terminal went away the process ends here as if killed by SIGHUP.
int runProgram(const runtime::StartupSeam& seam = {});

}  // namespace platform
