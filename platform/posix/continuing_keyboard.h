#pragma once
// The terminal's keyboard as a run on it takes it: after a stop and a continue the terminal is
// the run's again and shows the screen as it was; after a resize the screen is drawn again at
// once, fitted to the new size.

#include "platform/keyboard.h"

namespace platform {

class AnsiDisplay;
class PosixInputSource;
class PosixTerminal;

// The source asks at every wait cut short by a signal (a resize wakes it too); this keyboard
// asks also before each wait, for a continue or a resize that came while the program was busy.
class ContinuingKeyboard final : public Keyboard {
public:
    // keys: the terminal's keyboard, reading from source; hooks into source's interrupted waits
    // for its lifetime.
    ContinuingKeyboard(Keyboard& keys, PosixInputSource& source, PosixTerminal& terminal,
                       AnsiDisplay& display);
    ~ContinuingKeyboard() override;

    KeyPress readKey() override;
    bool keyWaiting() override;
    void waitForAnyKey() override;
    void discardPending() override;

    // The hook holds this keyboard's address.
    ContinuingKeyboard(const ContinuingKeyboard&) = delete;
    ContinuingKeyboard& operator=(const ContinuingKeyboard&) = delete;

private:
    void takeContinue();

    Keyboard& keys;
    PosixInputSource& source;
    PosixTerminal& terminal;
    AnsiDisplay& display;
};

}  // namespace platform
