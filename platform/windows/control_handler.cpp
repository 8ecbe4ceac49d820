#include "platform/windows/control_handler.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/windows/console.h"
#include "runtime/run_end.h"
#include "runtime/support/fault_report.h"

namespace platform {
namespace {

static_assert(std::atomic<HANDLE>::is_always_lock_free &&
              std::atomic<const std::uint16_t*>::is_always_lock_free);

// File scope because the handlers can reach nothing else.
std::atomic<HANDLE> breakEvent{nullptr};

// The report of a processor fault, prepared before any fault can come, and how the run then
// ends.
struct FaultHandling {
    runtime::FaultReport report;
    int status = 1;
    std::atomic<bool> caught{false};
    PVOID handler = nullptr;
};
FaultHandling fault;

[[noreturn]] void endAtOnce(int status) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    ExitProcess(static_cast<UINT>(status));  // not reached
}

bool isProcessorFault(DWORD code) {
    switch (code) {
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_UNDERFLOW:
        case EXCEPTION_FLT_INEXACT_RESULT:
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_STACK_CHECK:
        case STATUS_FLOAT_MULTIPLE_FAULTS:
        case STATUS_FLOAT_MULTIPLE_TRAPS:
            return true;
        default:
            return false;
    }
}

LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
    if (!fault.caught.load() || !isProcessorFault(info->ExceptionRecord->ExceptionCode)) {
        return EXCEPTION_CONTINUE_SEARCH;  // C++ exceptions pass here too
    }
    restoreConsoleFromHandler();
    char text[runtime::FaultReport::finishedCapacity];
    const std::size_t length = fault.report.finish(text);
    DWORD written = 0;
    // A failed write cannot be reported from here: ignored.
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
    endAtOnce(fault.status);
}

// A fault that nothing handles ends the process; the console is put back first.
LONG WINAPI onUnhandled(EXCEPTION_POINTERS*) {
    restoreConsoleFromHandler();
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

BOOL WINAPI onControlEvent(DWORD event) {
    switch (event) {
        case CTRL_BREAK_EVENT:
            if (const HANDLE e = breakEvent.load()) {
                SetEvent(e);
                return TRUE;
            }
            [[fallthrough]];
        case CTRL_C_EVENT:
            restoreConsoleFromHandler();
            endAtOnce(runtime::statusBreak);
        default:  // close, logoff, shutdown
            restoreConsoleFromHandler();
            endAtOnce(runtime::statusHangup);
    }
}

void installControlHandler() {
    SetConsoleCtrlHandler(onControlEvent, TRUE);
    SetUnhandledExceptionFilter(onUnhandled);
}

void setBreakEvent(HANDLE event) {
    breakEvent.store(event);
}

void catchProcessorFaults(std::string_view before, const std::uint16_t* offset,
                          std::string_view after, int status) {
    // One thread runs the program, and a fault comes only from it: the texts are never half
    // written when the handler reads them, provided it is not yet armed for them.
    fault.caught = false;
    fault.report.prepare(before, offset, after);
    fault.status = status;
    if (!fault.handler) fault.handler = AddVectoredExceptionHandler(1, onException);
    fault.caught = true;
}

void releaseProcessorFaults() {
    fault.caught = false;
    fault.report.forgetOffset();
    if (fault.handler) {
        RemoveVectoredExceptionHandler(fault.handler);
        fault.handler = nullptr;
    }
}

}  // namespace platform
