#pragma once
// The console's control events (Ctrl-C and Ctrl-Break as signals, the console closing) and the
// processor's faults.

#include <windows.h>

#include "platform/faults.h"

namespace platform {

// Installs the handler for the run:
//  - CTRL_BREAK_EVENT, while a break event is set (setBreakEvent): the event is set, and the
//    keyboard takes it as the break key; otherwise like CTRL_C_EVENT;
//  - CTRL_C_EVENT (sent only while the console processes Ctrl-C, that is while the keys are not
//    the program's, or by another process): the console is put back and the process ends at
//    once with runtime::statusBreak, as after SIGINT;
//  - CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT and CTRL_SHUTDOWN_EVENT: the console is going away; it
//    is put back and the process ends at once with runtime::statusHangup, as after the terminal
//    hung up.
void installControlHandler();

// The event that a Ctrl-Break sets, or null for none.
void setBreakEvent(HANDLE event);

// The handler itself, as the console calls it on a thread of its own.
BOOL WINAPI onControlEvent(DWORD event);

// The processor's faults (platform/faults.h) are integer division by zero and overflow and the
// floating-point traps. Any other fault that nothing handles puts the console back before the
// process ends.

}  // namespace platform
