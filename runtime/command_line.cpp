#include "runtime/command_line.h"

#include <cstdio>

namespace runtime {
namespace {

constexpr std::string_view version = "geotime1 1.0.0\n";

constexpr std::string_view usage =
    "Usage: geotime1\n"
    "Converts a longitude in degrees, minutes and seconds of arc into hours, minutes and\n"
    "seconds of time (15 units of arc to one unit of time), in the terminal or as a filter.\n"
    "\n"
    "Answer each prompt with one number and Enter; an empty line is 0.\n"
    "Keys: Left, Right, Home, End, Ctrl-Left, Ctrl-Right move; Backspace, Del, Esc (the whole\n"
    "line) and Ctrl-End erase; Ins switches insert mode; Ctrl-T shows the function-key line;\n"
    "Ctrl-C ends the program.\n"
    "\n"
    "Standard input and output may be redirected: input lines end with LF or CR LF, output\n"
    "lines with CR LF.\n"
    "NO87 set in the environment: the arithmetic is done in software (same results); a\n"
    "non-blank value is shown first.\n"
    "Exit status: 0 normal end, 1 run-time error or start-up failure, 130 break (Ctrl-C),\n"
    "255 fatal error; killed by the signal after SIGTERM, SIGHUP, SIGQUIT or SIGINT from another\n"
    "process, and by SIGHUP when the terminal goes away.\n";

void writeAll(std::string_view text) {
    // A failed write (a closed pipe) leaves nothing more to tell: ignored.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int answerCommandLine(std::string_view argument) {
    if (argument == "--help") {
        writeAll(usage);
        return 0;
    }
    if (argument == "--version") {
        writeAll(version);
        return 0;
    }
    return -1;
}

}  // namespace runtime
