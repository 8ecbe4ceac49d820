/*
 * Prompts for a line of numbers and repeats until the line holds exactly as many comma-separated
 * values as the request counts. The scan carries its position and the character that stopped it
 * from one number to the next. A refused line comes back as plain false, and the loop then prompts
 * again.
 */
#include "console/numeric_input.h"

#include <optional>

#include "console/line_editor.h"
#include "console/numbers/number_parser.h"
#include "console/text_screen.h"
#include "runtime/support/message_table.h"
#include "runtime/support/run_state.h"

namespace console {
namespace {

void putMessage(TextScreen& screen, std::uint16_t id) {
    // An id without a text prints nothing.
    if (const std::optional<std::string_view> text = runtime::findMessage(id)) {
        screen.putText(*text);
    }
}

// Reads the items of line into values; false when the line is to be typed again. An error of the
// conversion comes back through the error trap: its message is written here.
bool readItems(TextScreen& screen, runtime::RunState& run, std::string_view line,
               std::span<float> values) {
    std::size_t at = 0;
    char found = 0;
    for (std::size_t item = 0; item < values.size(); ++item) {
        if (item > 0) {
            if (found != ',') return false;
            ++at;  // the next item starts after the comma
        }
        ScannedNumber number;
        try {
            // The trap lives only for this one conversion; unwinding has already destroyed it when
            // the handler below writes the message.
            const runtime::RunState::ErrorTrap trap(run);
            number = parseNumber(run, line, at);
        } catch (const runtime::TrappedError& error) {
            screen.newLine();
            putMessage(screen, static_cast<std::uint16_t>(runtime::errorMessageBase +
                                                          runtime::codeOf(error.code)));
            return false;
        }
        // A later item may still fail, leaving earlier values stored; the next accepted line
        // overwrites them all.
        values[item] = number.value;
        at = number.next;
        found = number.found;
    }
    if (values.empty()) found = line.empty() ? 0 : line[0];
    // Anything left after the last item refuses the line: with two values, "1,2,3" stops at the
    // second comma.
    return found == 0;
}

}  // namespace

void inputValues(TextScreen& screen, LineEditor& editor, runtime::RunState& run,
                 std::string_view prompt, const InputRequest& request, std::span<float> values) {
    assert(values.size() == request.itemCount());
    for (;;) {
        screen.putText(prompt);
        if (!request.noQuestionMark()) screen.putText("? ");
        const std::string_view line = editor.editLine();
        if (!request.stayOnLine()) screen.endInputLine();
        if (readItems(screen, run, line, values)) return;
        screen.newLine();
        putMessage(screen, runtime::redoFromStartMessage);
        screen.newLine();
    }
}

float inputNumber(TextScreen& screen, LineEditor& editor, runtime::RunState& run,
                  std::string_view prompt, const InputRequest& request) {
    float value = 0;
    // The span holds one float, so the request must count exactly one item.
    inputValues(screen, editor, run, prompt, request, std::span<float>(&value, 1));
    return value;
}

}  // namespace console
