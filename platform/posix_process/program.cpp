/*
 * Assembles what runtime::programMain needs from a POSIX host: its usage, a writer for answers,
 * the run wrapped in signal handling, and the pair of functions that catch and release processor
 * faults.
 */
#include "platform/posix_process/program.h"

#include <unistd.h>

#include <csignal>
#include <string_view>
#include <utility>

#include "platform/faults.h"
#include "platform/posix_process/signals.h"
#include "platform/posix_process/write_all.h"
#include "runtime/run_end.h"

namespace platform {
namespace {

void writeAnswer(std::string_view text, bool toError) {
    // A failed write (a closed pipe, a full disk) leaves nothing more to tell: ignored.
    writeAll(toError ? STDERR_FILENO : STDOUT_FILENO, text.data(), text.size());
}

}  // namespace

runtime::ProgramHost posixProcessProgram(PosixProgram program) {
    // Only run is moved out of program, so program.usage is still intact for the return below.
    const auto run = [restoreScreen = program.restoreScreen,
                      hostRun = std::move(program.run)](const runtime::ProgramRun& run) {
        installRunSignals(restoreScreen);
        const int status = hostRun(run);
        // Checked after hostRun has returned, so its local objects are already destroyed;
        // endAsIfBy never returns.
        if (status == runtime::statusHangup) endAsIfBy(SIGHUP);
        return status;
    };
    return {program.usage, writeAnswer, run, {catchProcessorFaults, releaseProcessorFaults}};
}

int posixProcessMain(int argc, const char* const* argv, const runtime::ProgramHost& program) {
    std::signal(SIGPIPE, SIG_IGN);
    return runtime::programMain(argc, argv, program);
}

}  // namespace platform
