/*
 * Sorts each batch of decoded input by kind: keys join the type-ahead queue in order, while
 * reports overwrite the matching members, so the latest usable answer of a kind wins.
 */
#include "platform/vt/terminal_replies.h"

namespace platform {
namespace {

// A flag left empty means no usable answer, and restoreParts() then falls back on the capability
// strings: mode 7 with value 2 gives autowrap = false, with value 0 it stays as it was.
void noteMode(FoundModes& modes, int mode, int value) {
    // 1 and 3 are set (3 for good), 2 and 4 reset; 0 is a mode the terminal does not know.
    if (value < 1 || value > 4) return;
    const bool set = value == 1 || value == 3;
    switch (mode) {
        case 7:
            modes.autowrap = set;
            break;
        case 1:
            modes.cursorKeys = set;
            break;
        case 66:
            modes.keypad = set;
            break;
        case 25:
            modes.cursorVisible = set;
            break;
        default:
            break;
    }
}

}  // namespace

void TerminalReplies::take(std::vector<TerminalInput>& inputs, std::deque<KeyPress>& typeAhead) {
    for (const TerminalInput& input : inputs) {
        switch (input.kind) {
            case TerminalInput::Kind::key:
                typeAhead.push_back(input.key);
                break;
            case TerminalInput::Kind::cursorReport:
                cursor = CellPosition{input.row, input.column};
                break;
            case TerminalInput::Kind::deviceAttributes:
                attributesSeen = true;
                break;
            case TerminalInput::Kind::modeReport:
                noteMode(modes, input.mode, input.value);
                break;
            case TerminalInput::Kind::styleReport:
                modes.cursorStyle = input.style;
                break;
        }
    }
    // The keyboard passes the same vector each time, so entries left here would be taken again on
    // the next call.
    inputs.clear();
}

}  // namespace platform
