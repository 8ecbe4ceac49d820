#pragma once
// The keyboard of a run without a controlling terminal: standard input then counts as redirected,
// so no key is ever waited for.

#include "platform/keyboard.h"

namespace platform {

class NullKeyboard final : public Keyboard {
public:
    // Nothing can be typed; should a key be asked for all the same, Enter answers at once.
    KeyPress readKey() override { return KeyPress::typed(13); }
    bool keyWaiting() override { return false; }
    void discardPending() override {}
};

}  // namespace platform
