#pragma once
// Where the line editor's keys come from: the keyboard, or the bytes of redirected standard
// input.

#include <optional>

#include "console/key_tables.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace runtime {
class RunState;
}

namespace console {

class KeySource {
public:
    // Reads the run state's inputRedirected at every call: it is set after construction.
    KeySource(platform::Keyboard& keyboard, platform::Host& host, const runtime::RunState& run);

    bool redirected() const;
    // The next key, translated; waits for it. Empty only at the end of redirected input.
    std::optional<KeyResult> next();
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
