#pragma once
// The console's control events (Ctrl-C and Ctrl-Break as signals, the console closing) and the
// processor's faults.

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace platform {

// The exit status after the console closed, as the POSIX host's after its terminal hung up.
inline constexpr int consoleGoneStatus = 129;
// The exit status after a Ctrl-C or Ctrl-Break that no keyboard takes, as after SIGINT.
inline constexpr int interruptedStatus = 130;

// Installs the handler for the run:
//  - CTRL_BREAK_EVENT, while a break event is set (setBreakEvent): the event is set, and the
//    keyboard takes it as the break key; otherwise like CTRL_C_EVENT;
//  - CTRL_C_EVENT (sent only while the console processes Ctrl-C, that is while the keys are not
//    the program's, or by another process): the console is put back and the process ends at
//    once with interruptedStatus;
//  - CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT and CTRL_SHUTDOWN_EVENT: the console is going away; it
//    is put back and the process ends at once with consoleGoneStatus.
void installControlHandler();

// The event that a Ctrl-Break sets, or null for none.
void setBreakEvent(HANDLE event);

// The handler itself, as the console calls it on a thread of its own.
BOOL WINAPI onControlEvent(DWORD event);

// Processor faults (integer division by zero and overflow, floating-point traps): the handler
// puts the console back, writes `before`, the offset read from *offset at the fault as four
// upper-case hexadecimal digits (none when offset is null), and `after` to standard output, and
// ends the process with status at once. The texts are copied; their total length is at most 200
// bytes. A later call replaces the report. Any other fault that nothing handles puts the console
// back before the process ends.
void catchProcessorFaults(std::string_view before, const std::uint16_t* offset,
                          std::string_view after, int status);
// No report for processor faults any more.
void releaseProcessorFaults();

}  // namespace platform
