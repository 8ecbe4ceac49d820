// geotime1: converts a longitude in degrees, minutes and seconds of arc into hours, minutes and
// seconds of time. On POSIX systems the screen is the controlling terminal; standard input and
// output are byte streams, redirected or not.

#include <csignal>
#include <cstdio>
#include <string_view>

#include "platform/posix/program.h"
#include "runtime/command_line.h"

namespace {

void writeAll(std::string_view text, std::FILE* stream) {
    // A failed write (a closed pipe, a full disk) leaves nothing more to tell: ignored.
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a failed write, which the program ignores, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    // Answered before anything touches the terminal.
    const runtime::CommandLineAnswer answer = runtime::answerCommandLine(argc, argv);
    if (!answer.runDialogue) {
        writeAll(answer.standardOutput, stdout);
        writeAll(answer.standardError, stderr);
        return answer.status;
    }
    return platform::runProgram();
}
