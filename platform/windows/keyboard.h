#pragma once
// The console's keyboard: its key records as PC key presses, and Ctrl-Break.

#include <windows.h>

#include <deque>

#include "platform/keyboard.h"

namespace platform {

class WindowsKeyboard final : public Keyboard {
public:
    // input: the console's input buffer (CONIN$). With takesBreak, the break key comes from the
    // control handler (installControlHandler) for the keyboard's lifetime: the keys are the
    // program's.
    WindowsKeyboard(HANDLE input, bool takesBreak);
    ~WindowsKeyboard() override;
    WindowsKeyboard(const WindowsKeyboard&) = delete;
    WindowsKeyboard& operator=(const WindowsKeyboard&) = delete;

    // Waits on the console's input and on the break event together; a Ctrl-Break comes in the
    // order it was noticed. A console that has gone ends the run at once (terminalGone).
    KeyPress readKey() override;
    bool keyWaiting() override;
    // Any key: also one with no PC code (a character that code page 437 lacks, F13); Shift, Ctrl,
    // Alt and the lock keys alone are none.
    void waitForAnyKey() override;
    void discardPending() override;

private:
    // Moves what the console holds (and a break) into the queue without waiting.
    void takeWaiting();
    void takeRecords();
    void takeBreak();
    // Waits until the console's input or the break event is signalled.
    void wait();

    HANDLE input;
    HANDLE breakEvent;
    std::deque<KeyPress> typeAhead;
    int otherKeys = 0;  // presses of keys without a PC code since the last discard
};

}  // namespace platform
