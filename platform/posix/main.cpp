// geotime1: converts a longitude in degrees, minutes and seconds of arc into hours, minutes and
// seconds of time. On POSIX systems the screen is the controlling terminal; standard input and
// output are byte streams, redirected or not.

#include "platform/posix/program.h"

int main(int argc, char** argv) {
    return platform::posixProcessMain(argc, argv, platform::posixProgram());
}
