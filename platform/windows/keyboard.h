#pragma once
// The console's keyboard: its key records as PC key presses, and Ctrl-Break, queued in the order
// they came.

#include <windows.h>

#include "platform/queued_keyboard.h"

namespace platform {

class WindowsKeyboard final : public QueuedKeyboard {
public:
    // input: the console's input buffer (CONIN$). With takesBreak, the break key comes from the
    // control handler (installControlHandler) for the keyboard's lifetime: the keys are the
    // program's.
    WindowsKeyboard(HANDLE input, bool takesBreak);
    ~WindowsKeyboard() override;
    WindowsKeyboard(const WindowsKeyboard&) = delete;
    WindowsKeyboard& operator=(const WindowsKeyboard&) = delete;

private:
    // What the console holds, and a break, into the queue; a Ctrl-Break comes in the order it was
    // noticed. Any key ends the end prompt's wait, also one with no PC code (a character that
    // code page 437 lacks, F13); Shift, Ctrl, Alt and the lock keys alone are none.
    void takeWaiting() override;
    void takeRecords();
    void takeBreak();
    // Waits on the console's input and on the break event together. A console that has gone ends
    // the run at once (terminalGone).
    void waitForMore() override;
    void discardWaiting() override;

    HANDLE input;
    HANDLE breakEvent;
};

}  // namespace platform
