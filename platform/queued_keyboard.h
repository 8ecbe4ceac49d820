#pragma once
// The keyboard of a host that gets key events rather than bytes (a console's key records, a
// window's key events): the type-ahead in the order the keys came, the end prompt's rule for keys
// without a PC code, and what is discarded. The host supplies its events: it moves what is
// waiting into the queue, and waits for more.

#include <cstdint>
#include <deque>

#include "platform/keyboard.h"

namespace platform {

// A key pressed that gives no PC key press, as the host's own codes tell it.
enum class CodelessKey : std::uint8_t {
    // Shift, Ctrl, Alt (AltGr too), the system keys (Windows, Super), the menu key and the lock
    // keys (Caps Lock, Num Lock, Scroll Lock): they change other keys and are no key of their own,
    // not even for the end prompt.
    modifier,
    // Any other (F13, a character that code page 437 lacks): the end prompt takes it.
    other,
};

class QueuedKeyboard : public Keyboard {
public:
    // Takes what is waiting first; waits only while the queue is empty.
    KeyPress readKey() final;
    bool keyWaiting() final;
    // A press from the queue, or else a key without a PC code (no modifier).
    void waitForAnyKey() final;
    // Takes what is waiting, then drops it all, and what the host still holds.
    void discardPending() final;

protected:
    // For takeWaiting: a key press, `repeats` times over (a key held down, as one event).
    void queueKey(KeyPress key, int repeats = 1);
    // For takeWaiting: a key down that gives no PC key press.
    void queueCodeless(CodelessKey key);

private:
    // Moves every event waiting now into the queue (queueKey, queueCodeless), without waiting.
    virtual void takeWaiting() = 0;
    // Waits until an event may be waiting. A host whose keys have gone ends the run
    // (terminalGone).
    virtual void waitForMore() = 0;
    // Before each wait: what must be done before the program sleeps. Nothing by default.
    virtual void beforeWait() {}
    // Drops what the host holds and takeWaiting has not taken.
    virtual void discardWaiting() = 0;

    // One wait, with what goes before it.
    void await();

    std::deque<KeyPress> typeAhead;
    int otherKeys = 0;  // keys without a PC code, no modifier, since the last discard
};

}  // namespace platform
