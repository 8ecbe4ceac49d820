// geotime1: converts a longitude in degrees, minutes and seconds of arc into hours, minutes and
// seconds of time. On POSIX systems the screen is the controlling terminal; standard input and
// output are byte streams, redirected or not.

#include <csignal>

#include "platform/posix/program.h"
#include "runtime/program_main.h"

int main(int argc, char** argv) {
    // A closed pipe is a failed write, which the program ignores, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    return runtime::programMain(argc, argv, platform::posixProgram());
}
