/*
 * Turns a lost terminal into an exception that unwinds the callers.
 */
#include "platform/keyboard.h"

#include "runtime/support/program_end.h"

namespace platform {

void terminalGone() {
    throw runtime::ProgramEnd{runtime::EndKind::hangup, 0, 0};
}

}  // namespace platform
