#include "console/text_screen.h"

#include <algorithm>
#include <cassert>

#include "console/byte_words.h"
#include "runtime/support/run_state.h"

namespace console {
namespace {

// The text's background: black (the console sets the foreground only).
constexpr int background = 0;

// The codes 0..31 that act on the screen; every other code shows its glyph.
constexpr bool actsOnScreen(std::uint8_t c) {
    switch (c) {
        case 7:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 28:
        case 29:
        case 30:
        case 31:
            return true;
        default:
            return false;
    }
}

}  // namespace

TextScreen::TextScreen(platform::Display& d, platform::Host& h, runtime::RunState& r)
    : display(d), host(h), run(r), stream(h) {}

bool TextScreen::openConsole() {
    const std::optional<platform::DisplayState> state = display.query();
    if (!state || state->rows < platform::pc::minimumRows) return false;
    columns_ = state->columns;
    rows_ = state->rows;
    windowTop = 1;
    windowBottom = rows_ - 1;
    cursorRow_ = std::clamp(state->cursorRow, 1, rows_);
    cursorColumn_ = std::clamp(state->cursorColumn, 1, columns_);
    scrollPending = cursorRow_ == rows_;
    if (scrollPending) cursorRow_ = rows_ - 1;
    startCursorShape_ = state->cursorShape;
    attribute = 7;
    stream.restart();
    screenUsed_ = false;
    terminalCursorShown = true;
    return true;
}

void TextScreen::useScreen() {
    drawnSinceFlush = true;
    if (!screenUsed_) {
        screenUsed_ = true;
        if (scrollPending) {
            scrollPending = false;
            display.scrollUp(windowTop, windowBottom, attribute);
        }
        display.loadPalette();
    }
    hideCursor();  // a drawn screen never shows the cursor until a key is awaited
}

void TextScreen::clearScreen() {
    useScreen();
    if (keyLineShown) {
        display.blank(windowTop, windowBottom, attribute);
        display.putRun(rows_, 1, keyLineText(), attribute);
    } else {
        // The window and the last row below it in one call: the terminal may erase them at once.
        display.blank(windowTop, rows_, attribute);
    }
    cursorRow_ = windowTop;
    cursorColumn_ = 1;
}

void TextScreen::setForeground(std::int16_t n) {
    if (n < 0 || n > 31) run.raiseRuntimeError(runtime::ErrorCode::illegalFunctionCall);
    useScreen();
    attribute = platform::pc::attributeOf(n, background);
}

void TextScreen::putChar(std::uint8_t c) {
    const char byte = static_cast<char>(c);
    putText(std::string_view(&byte, 1));
}

void TextScreen::putText(std::string_view text) {
    Batch batch(*this);
    switch (route()) {
        case Route::screen:
            screenText(text);
            break;
        case Route::stream:
            stream.text(text);
            break;
        case Route::nowhere:
            break;
    }
}

void TextScreen::newLine() {
    Batch batch(*this);
    switch (route()) {
        case Route::screen:
            newLineOnScreen();
            break;
        case Route::stream:
            stream.newLine();
            break;
        case Route::nowhere:
            break;
    }
}

void TextScreen::newLineOnScreen() {
    useScreen();
    screenNewLine();
}

void TextScreen::ringBell() {
    sendGathered();
    if (run.redirection().textAsStream()) {
        Batch batch(*this);
        stream.bell();
    } else {
        display.bell();
    }
}

void TextScreen::acceptLine(std::string_view line, std::size_t cursor) {
    lineInput = false;
    const int row = cursorRow_;
    const int column = cursorColumn_;
    const runtime::Redirection& redirection = run.redirection();
    if (!redirection.linesEchoed()) {
        finishTypedText(line.substr(redirection.textAsStream() ? 0 : cursor));
    }
    setCursor(row, column);
    hideCursor();
}

void TextScreen::endLineAtBreak(std::string_view rest) {
    lineInput = false;
    finishTypedText(rest);
}

// The rest of a typed line where the text goes. A screen row that it fills stays the cursor's
// until the next character: a blank written there starts the next row (scrolling when needed),
// and one step back leaves the cursor on that blank.
void TextScreen::finishTypedText(std::string_view rest) {
    putText(rest);
    if (route() == Route::screen && cursorColumn_ > columns_) {
        putChar(' ');
        stepCursorLeft();
    }
}

void TextScreen::endInputLine() {
    const runtime::Redirection& redirection = run.redirection();
    if (redirection.linesEchoed()) return;
    newLine();
    // The stream got its line end; the screen, which showed the echo, needs one too.
    if (redirection.output && !redirection.keysAsBytes()) newLineOnScreen();
}

void TextScreen::screenText(std::string_view text) {
    if (text.empty()) return;
    useScreen();
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<std::uint8_t>(text[at]);
        if (actsOnScreen(c)) {
            screenControl(c);
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        // Words without a byte below 32, where every code that acts on the screen is.
        while (text.size() - end >= 8 && !anyByteBelow(wordAt(text.data() + end), 32)) end += 8;
        while (end < text.size() && !actsOnScreen(static_cast<std::uint8_t>(text[end]))) ++end;
        screenPrintable(text.substr(at, end - at));
        at = end;
    }
}

// Printable characters in as few display runs as the row ends allow: one run when the text ends
// on or before the last column.
void TextScreen::screenPrintable(std::string_view text) {
    while (!text.empty()) {
        if (cursorColumn_ > columns_) screenNewLine();
        const auto room = static_cast<std::size_t>(columns_ - cursorColumn_ + 1);
        const std::size_t count = std::min(room, text.size());
        display.putRun(cursorRow_, cursorColumn_, text.substr(0, count), attribute);
        cursorColumn_ += static_cast<int>(count);  // may reach columns + 1: the line is full
        text.remove_prefix(count);
    }
}

void TextScreen::screenControl(std::uint8_t c) {
    switch (c) {
        case 7:
            display.bell();
            break;
        case 9: {
            // At least one blank; from a full line the blanks start the next row.
            const int from = cursorColumn_ > columns_ ? 1 : cursorColumn_;
            static constexpr std::string_view blanks = "        ";
            screenPrintable(blanks.substr(0, static_cast<std::size_t>(nextTabStop(from) - from)));
            break;
        }
        case 10:
        case 13:
            screenNewLine();
            break;
        case 11:
            cursorRow_ = windowTop;
            cursorColumn_ = 1;
            break;
        case 12:
            clearScreen();
            break;
        case 28:
            if (cursorColumn_ < columns_) {
                ++cursorColumn_;
            } else if (cursorRow_ < windowBottom) {
                ++cursorRow_;
                cursorColumn_ = 1;
            }
            break;
        case 29:
            stepCursorLeft();
            break;
        case 30:
            if (cursorRow_ > windowTop) --cursorRow_;
            break;
        case 31:
            if (cursorRow_ < windowBottom) ++cursorRow_;
            break;
        default:
            assert(false && "not a control code of the screen");
    }
}

void TextScreen::screenNewLine() {
    cursorColumn_ = 1;
    if (cursorRow_ > windowBottom) cursorRow_ = windowBottom;  // from the last row
    if (cursorRow_ == windowBottom) {
        display.scrollUp(windowTop, windowBottom, attribute);
    } else {
        ++cursorRow_;
    }
}

int TextScreen::usedColumns() const {
    return (run.redirection().textAsStream() ? stream.column() : cursorColumn_) - 1;
}

void TextScreen::restoreConsole() {
    if (!screenUsed_) return;
    if (keyLineShown) {
        keyLineShown = false;
        blankLastRow();
    }
    // After bytes written through the cursor goes where they left it, which this cursor follows
    // only by their line ends.
    const platform::CellPosition at =
        display.cursorAfterThrough().value_or(platform::CellPosition{cursorRow_, cursorColumn_});
    display.showCursor(at.row, at.column, startCursorShape_);
    terminalCursorShown = true;
    drawnSinceFlush = false;
    display.flushAtEnd();
}

void TextScreen::stepCursorLeft() {
    if (cursorColumn_ > columns_) {
        cursorColumn_ = columns_;
    } else if (cursorColumn_ > 1) {
        --cursorColumn_;
    } else if (cursorRow_ > windowTop) {
        --cursorRow_;
        cursorColumn_ = columns_;
    }
    // At column 1 of windowTop the cursor stays: the start of a long line has scrolled away.
}

void TextScreen::setCursor(int row, int column) {
    assert(row >= windowTop && row <= rows_ && column >= 1 && column <= columns_ + 1);
    cursorRow_ = row;
    cursorColumn_ = column;
}

void TextScreen::showCursor(platform::CursorShape shape) {
    stream.send();
    display.showCursor(cursorRow_, cursorColumn_, shape);
    terminalCursorShown = true;
    flushDisplay();
}

void TextScreen::hideCursor() {
    if (!terminalCursorShown) return;
    display.hideCursor();
    terminalCursorShown = false;
    drawnSinceFlush = true;
}

void TextScreen::followLineEnd() {
    cursorColumn_ = 1;
    if (cursorRow_ < windowBottom) {
        ++cursorRow_;
    } else {
        cursorRow_ = windowBottom;
    }
}

void TextScreen::blankLastRow() {
    useScreen();
    display.blank(rows_, rows_, attribute);
}

// For each of columns / 8 keys: its number, its text field (6 characters, 5 after a two-digit
// number) and a blank. No key has a text, so every field is blank.
std::string TextScreen::keyLineText() const {
    std::string line;
    for (int key = 1; key <= columns_ / 8; ++key) {
        const std::string number = std::to_string(key);
        line += number;
        line.append(static_cast<std::size_t>(8) - number.size(), ' ');
    }
    return line;
}

void TextScreen::toggleKeyLine() {
    keyLineShown = !keyLineShown;
    if (!keyLineShown) {
        blankLastRow();
        return;
    }
    const int row = cursorRow_;
    const int column = cursorColumn_;
    cursorRow_ = rows_;
    cursorColumn_ = 1;
    putText(keyLineText());
    cursorRow_ = row;
    cursorColumn_ = column;
}

}  // namespace console
