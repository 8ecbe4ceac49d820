// geotime1: converts a longitude in degrees, minutes and seconds of arc into hours, minutes and
// seconds of time.

#include <string_view>

#include "runtime/command_line.h"
#include "runtime/startup.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        const int shown = runtime::answerCommandLine(std::string_view(argv[1]));
        if (shown >= 0) return shown;
    }
    return runtime::runProgram();
}
