#include "console/numeric_input.h"

#include <array>
#include <optional>

#include "console/line_editor.h"
#include "console/numbers/number_parser.h"
#include "console/text_screen.h"
#include "runtime/support/error_codes.h"
#include "runtime/support/message_table.h"

namespace console {
namespace {

// The run-time error that names why an item is refused. requires outcome != ParseOutcome::ok
constexpr runtime::ErrorCode errorOf(ParseOutcome outcome) {
    return outcome == ParseOutcome::overflow ? runtime::ErrorCode::overflow
                                             : runtime::ErrorCode::typeMismatch;
}

// The texts of a refused line, looked up once: the message of each outcome that refuses an item,
// by outcome (none where the table has no entry: the line then shows only the redo), and the
// request to type the line again.
struct RefusalTexts {
    std::array<std::optional<std::string_view>, 3> outcomeMessages;
    std::string_view redoFromStart;
};

std::optional<std::string_view> errorMessage(ParseOutcome outcome) {
    return runtime::findMessage(runtime::messageIdOf(runtime::codeOf(errorOf(outcome))));
}

const RefusalTexts& refusalTexts() {
    static const RefusalTexts texts{
        .outcomeMessages = {std::nullopt, errorMessage(ParseOutcome::overflow),
                            errorMessage(ParseOutcome::typeMismatch)},
        .redoFromStart = runtime::findMessage(runtime::redoFromStartMessage).value_or("")};
    return texts;
}

// Reads the items of line into values; false when the line is to be typed again. An item that
// the scan refuses gets its message here, on a line of its own below the typed line.
bool readItems(TextScreen& screen, const RefusalTexts& texts, std::string_view line,
               std::span<float> values) {
    std::size_t at = 0;
    char found = 0;
    for (std::size_t item = 0; item < values.size(); ++item) {
        if (item > 0) {
            if (found != ',') return false;
            ++at;  // the next item starts after the comma
        }
        const ScannedNumber number = scanNumber(line, at);
        if (number.outcome != ParseOutcome::ok) {
            screen.newLine();
            const auto& message = texts.outcomeMessages[static_cast<std::size_t>(number.outcome)];
            if (message) screen.putText(*message);
            return false;
        }
        values[item] = number.value;
        at = number.next;
        found = number.found;
    }
    if (values.empty()) found = line.empty() ? 0 : line[0];
    return found == 0;
}

}  // namespace

void inputValues(TextScreen& screen, LineEditor& editor, std::string_view prompt,
                 const InputRequest& request, std::span<float> values) {
    assert(values.size() == request.itemCount());
    const RefusalTexts& texts = refusalTexts();
    // What a line and its refusal write goes out at the wait for the next key, in one piece.
    const TextScreen::Batch batch(screen);
    for (;;) {
        screen.putText(prompt);
        if (!request.noQuestionMark()) screen.putText("? ");
        const std::string_view line = editor.editLine();
        if (!request.stayOnLine()) screen.endInputLine();
        if (readItems(screen, texts, line, values)) return;
        screen.newLine();
        screen.putText(texts.redoFromStart);
        screen.newLine();
    }
}

float inputNumber(TextScreen& screen, LineEditor& editor, std::string_view prompt,
                  const InputRequest& request) {
    float value = 0;
    inputValues(screen, editor, prompt, request, std::span<float>(&value, 1));
    return value;
}

}  // namespace console
