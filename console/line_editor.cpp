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

LineEditor::LineEditor(TextScreen& s, KeySource& k, platform::Host& h, runtime::RunState& r)
    : screen(s), keys(k), host(h), run(r) {}

std::string_view LineEditor::editLine() {
    length_ = 0;
    cursor_ = 0;
    insertMode_ = false;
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
    screen.showCursor(insertMode_ ? platform::lowerHalfCursor : platform::underlineCursor);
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
            soundBell();
            break;
        case KeyResult::Kind::edit:
            insertPending();
            if (clearsInsertMode(key.editCode())) insertMode_ = false;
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
            if (cursor_ > 0) {
                stepLeft();
                --cursor_;
            }
            break;
        case EditCode::cursorRight:
            if (cursor_ == length_) {
                type(' ');
            } else {
                stepRight();
            }
            break;
        case EditCode::home: {
            const Snapshot before = snapshot();
            cursor_ = 0;
            redisplay(before, before.cursor);
            break;
        }
        case EditCode::end:
            moveToEnd();
            break;
        case EditCode::wordLeft:
            while (cursor_ > 0 && !isWordCharacter(text[cursor_ - 1])) edit(EditCode::cursorLeft);
            while (cursor_ > 0 && isWordCharacter(text[cursor_ - 1])) edit(EditCode::cursorLeft);
            break;
        case EditCode::wordRight:
            while (cursor_ < length_ && isWordCharacter(text[cursor_])) stepRight();
            while (cursor_ < length_ && !isWordCharacter(text[cursor_])) stepRight();
            break;
        case EditCode::backspace:
            if (length_ > 0) {
                const Snapshot before = snapshot();
                if (cursor_ > 0) {
                    --cursor_;
                    removeAt(cursor_);
                } else {
                    removeAt(0);  // at the start the first character goes
                }
                redisplayChange(before);
            }
            break;
        case EditCode::del:
            if (cursor_ < length_) {
                const Snapshot before = snapshot();
                removeAt(cursor_);
                redisplayChange(before);
            }
            break;
        case EditCode::eraseToEnd:
            if (cursor_ < length_) {
                const Snapshot before = snapshot();
                length_ = cursor_;
                redisplayChange(before);
            }
            break;
        case EditCode::eraseLine:
            if (length_ > 0) {
                const Snapshot before = snapshot();
                cursor_ = 0;
                length_ = 0;
                redisplayChange(before);
            }
            break;
        case EditCode::tab:
            insertCharacters(blanks.substr(0, 8 - cursor_ % 8));
            break;
        case EditCode::insertToggle:
            insertMode_ = !insertMode_;
            break;
        case EditCode::keyLineToggle:
            screen.toggleKeyLine();
            break;
        case EditCode::lineFeed:
            break;
        case EditCode::breakKey:
            // The typed text is dropped; "*Break*" is written behind it. The line input ends
            // first, so the move to the end takes the normal routing: with standard output
            // redirected the rest of the line goes there and the screen cursor stays.
            screen.setLineInput(false);
            if (run.redirection().textAsStream()) {
                screen.putText(line().substr(cursor_));
                cursor_ = length_;
            } else {
                moveToEnd();
            }
            run.breakProgram();  // never returns: no fall-through
        default:
            soundBell();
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
    const std::size_t newLength =
        insertMode_ ? length_ + count : std::max(length_, cursor_ + count);
    if (newLength > maxLineBytes) {
        soundBell();
        return;
    }
    const Snapshot before = snapshot();
    const auto at = text.begin() + static_cast<std::ptrdiff_t>(cursor_);
    if (insertMode_) {
        std::copy_backward(at, text.begin() + static_cast<std::ptrdiff_t>(length_),
                           text.begin() + static_cast<std::ptrdiff_t>(length_ + count));
    }
    std::copy(characters.begin(), characters.end(), at);
    length_ = newLength;
    cursor_ += count;
    // Nothing before the old cursor changed.
    redisplayChange(before, before.cursor);
}

void LineEditor::removeAt(std::size_t index) {
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(index + 1),
              text.begin() + static_cast<std::ptrdiff_t>(length_),
              text.begin() + static_cast<std::ptrdiff_t>(index));
    --length_;
}

// Redisplays from the first position whose character changed.
void LineEditor::redisplayChange(const Snapshot& before, std::size_t from) {
    std::size_t first = from;
    const std::size_t common = std::min(before.length, length_);
    while (first < common && before.text[first] == text[first]) ++first;
    redisplay(before, first);
}

// The screen cursor stands at before.cursor. Writes the line from start to its end, covers what
// it lost with blanks, and brings the screen cursor back to cursor_.
void LineEditor::redisplay(const Snapshot& before, std::size_t start) {
    if (!echo) return;
    start = std::min({start, before.cursor, length_});
    for (std::size_t i = before.cursor; i > start; --i) stepLeft();
    screen.putText(line().substr(start));
    if (length_ < before.length) {
        const std::size_t lost = before.length - length_;
        screen.putText(blanks.substr(0, lost));
        for (std::size_t i = 0; i < lost; ++i) stepLeft();
    }
    for (std::size_t i = length_; i > cursor_; --i) stepLeft();
    if (cursor_ == length_ && screen.cursorColumn() > screen.columns()) rightEdge();
}

void LineEditor::stepLeft() {
    if (echo) screen.stepCursorLeft();
}

// requires cursor_ < length_: passes the character under the cursor by writing it.
void LineEditor::stepRight() {
    if (echo) screen.putChar(static_cast<std::uint8_t>(text[cursor_]));
    ++cursor_;
    if (echo && screen.cursorColumn() > screen.columns()) rightEdge();
}

// The cursor stands past the last column: writing the character under it (a blank at the end of
// the line) starts the next row, scrolling when needed; one step back leaves the cursor on it.
void LineEditor::rightEdge() {
    if (!echo) return;
    screen.putChar(cursor_ < length_ ? static_cast<std::uint8_t>(text[cursor_]) : ' ');
    screen.stepCursorLeft();
}

void LineEditor::moveToEnd() {
    const Snapshot before = snapshot();
    cursor_ = length_;
    redisplay(before, before.cursor);
}

// Enter: the echo routing ends; with standard output redirected the whole accepted line is
// written there (from its start), otherwise the characters from the cursor on are written again;
// on a line terminal, which echoed the line itself, nothing is. The screen cursor then goes back
// to where Enter found it.
void LineEditor::finishLine() {
    screen.setLineInput(false);
    const int row = screen.cursorRow();
    const int column = screen.cursorColumn();
    const bool toStream = run.redirection().textAsStream();
    const std::size_t from = toStream ? 0 : cursor_;
    cursor_ = length_;
    if (!run.redirection().linesEchoed()) screen.putText(line().substr(from));
    if (!toStream && screen.cursorColumn() > screen.columns()) rightEdge();
    screen.setCursor(row, column);
    screen.hideCursor();
    done = true;
}

void LineEditor::soundBell() {
    screen.flushIfDrawn();  // what is drawn so far comes before the bell
    // A byte of the output stream where the text goes there; on the terminal, its bell.
    if (run.redirection().textAsStream()) {
        host.writeOutput("\a");
    } else {
        screen.ringBell();
    }
}

}  // namespace console
