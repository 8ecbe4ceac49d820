/*
 * Forwards keyboard calls to the wrapped keyboard, first handling a pending continue or resize
 * before a read, poll or wait; the source's interrupt hook runs the same check during a wait.
 */
#include "platform/posix/continuing_keyboard.h"

#include "platform/posix/input_source.h"
#include "platform/posix/terminal.h"
#include "platform/posix_process/signals.h"
#include "platform/vt/ansi_display.h"

namespace platform {

ContinuingKeyboard::ContinuingKeyboard(Keyboard& keys, PosixInputSource& source,
                                       PosixTerminal& terminal, AnsiDisplay& display)
    : keys(keys), source(source), terminal(terminal), display(display) {
    source.setInterruptHook([this] { takeContinue(); });
}

ContinuingKeyboard::~ContinuingKeyboard() {
    // The hook captured this; left set, the next interrupted wait would call into a destroyed
    // object.
    source.setInterruptHook(nullptr);
}

KeyPress ContinuingKeyboard::readKey() {
    takeContinue();
    return keys.readKey();
}

bool ContinuingKeyboard::keyWaiting() {
    takeContinue();
    return keys.keyWaiting();
}

void ContinuingKeyboard::waitForAnyKey() {
    takeContinue();
    keys.waitForAnyKey();
}

void ContinuingKeyboard::discardPending() {
    keys.discardPending();
}

void ContinuingKeyboard::takeContinue() {
    if (terminal.isGone()) return;
    // Qualified, because the member of the same name hides the free function, which takes the
    // descriptor.
    if (platform::takeContinue(terminal.fd())) {
        terminal.resume();
        display.redraw();
    }
    if (terminal.resizePending()) display.flush();  // draws everything again, fitted
}

}  // namespace platform
