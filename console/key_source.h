#pragma once
// Where the line editor's keys come from: the keyboard, or the bytes of redirected standard
// input.

#include <cstddef>
#include <optional>

#include "console/key_tables.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "runtime/support/run_state.h"

namespace console {

class KeySource {
public:
    // The run state says whether the keys come from the keyboard or from standard input.
    KeySource(platform::Keyboard& keyboard, platform::Host& host, const runtime::RunState& run);

    // Whether the keys are the bytes of standard input.
    bool redirected() const { return run.redirection().keysAsBytes(); }
    // The next key, translated; waits for it. Empty only at the end of redirected input.
    std::optional<KeyResult> next();
    // Redirected: takes the typed characters at the front of standard input, at most max of them,
    // into `into` and returns how many, as so many calls of next() would give them; waits for
    // input when none is read ahead. 0 when the next key is anything else or the input has ended.
    std::size_t takeTyped(char* into, std::size_t max);
    // Whether a key press is waiting at the keyboard, without taking it.
    bool keyWaiting() { return keyboard.keyWaiting(); }

private:
    platform::Keyboard& keyboard;
    platform::Host& host;
    const runtime::RunState& run;
    // Set by the carriage return that ended the last line: a line feed read right after it
    // belongs to the same line end. Decided at the next read, so a live pipe never blocks.
    bool skipLineFeed = false;
};

}  // namespace console
