#include "console/line_editor.h"

#include <algorithm>

#include "console/key_source.h"
#include "console/text_screen.h"
#include "runtime/support/run_state.h"

namespace console {
namespace {

constexpr std::string_view blanks(
    "                                                                                "
    "                                                                                "
    "                                                                                "
    "               ");
static_assert(blanks.size() == maxLineBytes);

// Letters and digits for the word moves.
constexpr bool isWordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Marks the console as being in line input for as long as the editor runs, however it ends.
class LineInputMark {
public:
    explicit LineInputMark(TextScreen& s) : screen(s) { screen.setLineInput(true); }
    ~LineInputMark() { screen.setLineInput(false); }
    LineInputMark(const LineInputMark&) = delete;
    LineInputMark& operator=(const LineInputMark&) = delete;

private:
    TextScreen& screen;
};

}  // namespace

LineEditor::LineEditor(TextScreen& s, KeySource& k, runtime::RunState& r)
    : screen(s), keys(k), run(r) {}

std::string_view LineEditor::editLine() {
    length = 0;
    cursor = 0;
    insertMode = false;
    pendingCount = 0;
    done = false;
    const LineInputMark mark(screen);
    echo = screen.writesToScreen();
    if (screen.cursorColumn() > screen.columns()) rightEdge();  // typing starts on the next row

    while (!done) {
        // Type-ahead is gathered; the batch goes in once the keyboard has caught up.
        if (!keys.redirected() && pendingCount > 0 && !keys.keyWaiting()) insertPending();
        if (keys.redirected() && typeAhead()) continue;
        const std::optional<KeyResult> key = readKey();
        if (!key) {
            insertPending();
            moveToEnd();
            run.raiseRuntimeError(runtime::ErrorCode::inputPastEndOfFile);
        }
        act(*key);
    }
    return line();
}

std::optional<KeyResult> LineEditor::readKey() {
    if (keys.redirected()) {
        screen.flushIfDrawn();  // the echo so far is seen even when the pipe makes us wait
        return keys.next();
    }
    screen.showCursor(insertMode ? platform::lowerHalfCursor : platform::underlineCursor);
    const std::optional<KeyResult> key = keys.next();
    screen.hideCursor();
    return key;
}

// The typed characters at the front of redirected input, taken at once and put in as the same
// number of keys one by one would be: the same batches, the same flushes of the echo.
bool LineEditor::typeAhead() {
    screen.flushIfDrawn();  // the echo so far is seen even when the pipe makes us wait
    char typed[maxLineBytes + 1];
    const std::size_t count = keys.takeTyped(typed, sizeof typed);
    for (std::size_t i = 0; i < count; ++i) {
        if (pendingCount == maxPendingBytes) {
            insertPending();
            screen.flushIfDrawn();
        }
        pending[pendingCount++] = typed[i];
    }
    return count > 0;
}

void LineEditor::act(KeyResult key) {
    switch (key.kind) {
        case KeyResult::Kind::typed:
            type(static_cast<char>(key.value));
            break;
        case KeyResult::Kind::nothing:
            break;
        case KeyResult::Kind::functionKey:
            insertPending();  // no function key carries a text
            break;
        case KeyResult::Kind::bell:
            insertPending();
            screen.ringBell();
            break;
        case KeyResult::Kind::edit:
            insertPending();
            if (clearsInsertMode(key.editCode())) insertMode = false;
            edit(key.editCode());
            break;
    }
}

void LineEditor::edit(EditCode code) {
    switch (code) {
        case EditCode::enter:
            finishLine();
            break;
        case EditCode::cursorLeft:
            if (cursor > 0) {
                stepLeft();
                --cursor;
            }
            break;
        case EditCode::cursorRight:
            if (cursor == length) {
                type(' ');
            } else {
                stepRight();
            }
            break;
        case EditCode::home: {
            const Snapshot before = snapshot();
            cursor = 0;
            redisplay(before, before.cursor);
            break;
        }
        case EditCode::end:
            moveToEnd();
            break;
        case EditCode::wordLeft:
            while (cursor > 0 && !isWordCharacter(text[cursor - 1])) edit(EditCode::cursorLeft);
            while (cursor > 0 && isWordCharacter(text[cursor - 1])) edit(EditCode::cursorLeft);
            break;
        case EditCode::wordRight:
            while (cursor < length && isWordCharacter(text[cursor])) stepRight();
            while (cursor < length && !isWordCharacter(text[cursor])) stepRight();
            break;
        case EditCode::backspace:
            if (length > 0) {
                const Snapshot before = snapshot();
                if (cursor > 0) {
                    --cursor;
                    removeAt(cursor);
                } else {
                    removeAt(0);  // at the start the first character goes
                }
                redisplayChange(before);
            }
            break;
        case EditCode::del:
            if (cursor < length) {
                const Snapshot before = snapshot();
                removeAt(cursor);
                redisplayChange(before);
            }
            break;
        case EditCode::eraseToEnd:
            if (cursor < length) {
                const Snapshot before = snapshot();
                length = cursor;
                redisplayChange(before);
            }
            break;
        case EditCode::eraseLine:
            if (length > 0) {
                const Snapshot before = snapshot();
                cursor = 0;
                length = 0;
                redisplayChange(before);
            }
            break;
        case EditCode::tab:
            insertCharacters(blanks.substr(0, 8 - cursor % 8));
            break;
        case EditCode::insertToggle:
            insertMode = !insertMode;
            break;
        case EditCode::keyLineToggle:
            screen.toggleKeyLine();
            break;
        case EditCode::lineFeed:
            break;
        case EditCode::breakKey:
            // The typed text is dropped; "*Break*" is written behind it.
            screen.endLineAtBreak(line().substr(cursor));
            cursor = length;
            run.breakProgram();  // never returns: no fall-through
        default:
            screen.ringBell();
    }
}

void LineEditor::type(char c) {
    if (pendingCount == maxPendingBytes) insertPending();
    pending[pendingCount++] = c;
}

void LineEditor::insertPending() {
    if (pendingCount == 0) return;
    const std::size_t count = pendingCount;
    pendingCount = 0;
    insertCharacters(std::string_view(pending.data(), count));
}

// In insert mode the rest of the line moves right; in overwrite mode the characters replace
// those from the cursor on and extend the line past its end. A line that would grow beyond
// maxLineBytes takes none of them.
void LineEditor::insertCharacters(std::string_view characters) {
    const std::size_t count = characters.size();
    const std::size_t newLength = insertMode ? length + count : std::max(length, cursor + count);
    if (newLength > maxLineBytes) {
        screen.ringBell();
        return;
    }
    const Snapshot before = snapshot();
    const auto at = text.begin() + static_cast<std::ptrdiff_t>(cursor);
    if (insertMode) {
        std::copy_backward(at, text.begin() + static_cast<std::ptrdiff_t>(length),
                           text.begin() + static_cast<std::ptrdiff_t>(length + count));
    }
    std::copy(characters.begin(), characters.end(), at);
    length = newLength;
    cursor += count;
    // Nothing before the old cursor changed.
    redisplayChange(before, before.cursor);
}

void LineEditor::removeAt(std::size_t index) {
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(index + 1),
              text.begin() + static_cast<std::ptrdiff_t>(length),
              text.begin() + static_cast<std::ptrdiff_t>(index));
    --length;
}

// Redisplays from the first position whose character changed.
void LineEditor::redisplayChange(const Snapshot& before, std::size_t from) {
    std::size_t first = from;
    const std::size_t common = std::min(before.length, length);
    while (first < common && before.text[first] == text[first]) ++first;
    redisplay(before, first);
}

// The screen cursor stands at before.cursor. Writes the line from start to its end, covers what
// it lost with blanks, and brings the screen cursor back to cursor.
void LineEditor::redisplay(const Snapshot& before, std::size_t start) {
    if (!echo) return;
    start = std::min({start, before.cursor, length});
    for (std::size_t i = before.cursor; i > start; --i) stepLeft();
    screen.putText(line().substr(start));
    if (length < before.length) {
        const std::size_t lost = before.length - length;
        screen.putText(blanks.substr(0, lost));
        for (std::size_t i = 0; i < lost; ++i) stepLeft();
    }
    for (std::size_t i = length; i > cursor; --i) stepLeft();
    if (cursor == length && screen.cursorColumn() > screen.columns()) rightEdge();
}

void LineEditor::stepLeft() {
    if (echo) screen.stepCursorLeft();
}

// requires cursor < length: passes the character under the cursor by writing it.
void LineEditor::stepRight() {
    if (echo) screen.putChar(static_cast<std::uint8_t>(text[cursor]));
    ++cursor;
    if (echo && screen.cursorColumn() > screen.columns()) rightEdge();
}

// The cursor stands past the last column: writing the character under it (a blank at the end of
// the line) starts the next row, scrolling when needed; one step back leaves the cursor on it.
void LineEditor::rightEdge() {
    if (!echo) return;
    screen.putChar(cursor < length ? static_cast<std::uint8_t>(text[cursor]) : ' ');
    screen.stepCursorLeft();
}

void LineEditor::moveToEnd() {
    const Snapshot before = snapshot();
    cursor = length;
    redisplay(before, before.cursor);
}

// Enter: the accepted line goes where the text goes (TextScreen::acceptLine).
void LineEditor::finishLine() {
    screen.acceptLine(line(), cursor);
    cursor = length;
    done = true;
}

}  // namespace console
