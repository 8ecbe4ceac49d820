#pragma once
// What a terminal answers to the start-up's queries, sorted from the keys typed meanwhile.

#include <deque>
#include <optional>
#include <vector>

#include "platform/keyboard.h"
#include "platform/vt/key_decoder.h"
#include "platform/vt/terminal_link.h"

namespace platform {

struct TerminalReplies {
    std::optional<CellPosition> cursor;  // the cursor-position report
    // The device attributes came: every query sent before them is answered, or never will be.
    bool attributesSeen = false;
    FoundModes modes;  // the mode and cursor-style reports

    // Moves what the decoder completed out of inputs: keys to the end of typeAhead, in order,
    // and the replies here.
    void take(std::vector<TerminalInput>& inputs, std::deque<KeyPress>& typeAhead);
};

}  // namespace platform
