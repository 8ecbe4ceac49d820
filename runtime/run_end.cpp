#include "runtime/run_end.h"

#include "console/console.h"
#include "platform/host.h"
#include "runtime/support/message_table.h"
#include "runtime/support/runtime_error.h"

namespace runtime {
namespace {

// What the end writes; the status it ends with.
int writeEnd(const ProgramEnd& end, console::Console& console, platform::Host& host,
             RunState& run) {
    switch (end.kind) {
        case EndKind::normal:
            run.lastErrorCode = 0;
            return statusNormal;
        case EndKind::runtimeError:
            run.lastErrorCode = end.code;
            console.writeThrough(reportText(end.code, end.offset));
            return statusError;
        case EndKind::breakKey:
            console.discardKeys();
            run.lastErrorCode = codeOf(ErrorCode::breakKey);
            console.writeThrough(messageText(codeOf(ErrorCode::breakKey)));
            return statusBreak;
        case EndKind::startupFailure:
            // The console is not the program's yet: the text goes where the terminal has its
            // cursor, with nothing placed before it.
            run.lastErrorCode = end.code;
            host.writeOutput(reportText(end.code, end.offset));
            return statusError;
        case EndKind::fatalError:
            host.writeOutput(fatalText(static_cast<FatalError>(end.code)));
            return statusFatal;
        case EndKind::hangup:
            break;
    }
    return statusHangup;
}

// The end prompt: "Hit any key to return to system" on a line of its own: CR LF, the text, a
// short pause, the keys typed meanwhile discarded, any key read without echo and with the cursor
// hidden (Ctrl-C and a byte that is no key included), whatever else the terminal holds discarded
// so that no rest of the key reaches the shell, CR LF.
void keyPrompt(console::Console& console) {
    console.writeThrough("\r\n");
    console.writeThrough(messageText(hitAnyKeyMessage));
    console.pause(keyPromptPauseMs);
    console.discardKeys();
    console.waitForAnyKey();
    console.discardKeys();
    console.writeThrough("\r\n");
}

}  // namespace

int endOfRun(const ProgramEnd& end, console::Console& console, platform::Host& host,
             RunState& run) {
    const int status = writeEnd(end, console, host, run);
    if (status == statusHangup || isStartupFailure(run.lastErrorCode)) return status;
    const bool prompted = run.lastErrorCode != 0 && console.canShowEndPrompt();
    if (prompted) {
        try {
            keyPrompt(console);
        } catch (const ProgramEnd& during) {
            // Only the keyboard ends the wait this way: the terminal went away.
            if (during.kind == EndKind::hangup) return statusHangup;
            throw;
        }
    }
    // The shell's prompt comes where the terminal cursor is left: at column 1, so that it does
    // not overwrite the last text. Only "*Break*" without the end prompt leaves it elsewhere.
    if (end.kind == EndKind::breakKey && !prompted) {
        console.restoreConsoleAfterBreak();
    } else {
        console.restoreConsole();
    }
    return status;
}

}  // namespace runtime
