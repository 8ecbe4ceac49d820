#pragma once
// The state of the colour text screen: size, text window, cursor, colours, and the routing of
// every character to the display, to the standard-output byte stream, or nowhere. The cells are
// the display's: the screen sends them there and keeps none of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/output_stream.h"
#include "platform/display.h"
#include "platform/host.h"
#include "runtime/support/run_state.h"

namespace console {

class TextScreen {
public:
    // The run state takes error 5 and says where the text goes.
    TextScreen(platform::Display& display, platform::Host& host, runtime::RunState& run);

    // Takes the size, the cursor and its shape from the display, the size as the display fitted
    // it (DisplayState); draws nothing. False when the display cannot tell, or is too small to
    // hold a text window and the row below it.
    bool openConsole();
    // Blanks the whole screen in the current attribute (the key line is drawn again when shown);
    // cursor to the window's top row, column 1. Always acts on the screen.
    void clearScreen();
    // Colour 0..31 for everything written or blanked from now on; outside that range raises
    // error 5 and changes nothing.
    void setForeground(std::int16_t n);
    // One character: written, or its control action; routed.
    void putChar(std::uint8_t c);
    // putChar for each character in order; no fit rule, no line end.
    void putText(std::string_view text);
    // Cursor to column 1 of the next row, scrolling the text window at its bottom; routed.
    void newLine();
    // Gives the terminal cursor back at the end of the run, when the screen was used.
    void restoreConsole();

    // Columns already used on the current line: of the screen row, or of the byte stream while
    // standard output is redirected.
    int usedColumns() const;

    // While set (the line editor runs) and standard output is redirected, characters go to the
    // screen when standard input is the console and nowhere when it is redirected too.
    void setLineInput(bool active) { lineInput = active; }
    // Whether putChar reaches the screen now.
    bool writesToScreen() const { return route() == Route::screen; }

    // What the line editor and the numeric input ask of the text's routing, each by its meaning.
    // The editor's bell, after what is drawn so far: a BEL byte of the output stream where the
    // text goes there, else the display's bell.
    void ringBell();
    // Enter, with the editor's cursor at cursor in line: the line input ends. The output stream
    // gets the whole accepted line (the echo went to the screen or nowhere); the screen gets the
    // characters from the cursor on again, a full row starting the next; on a line terminal,
    // which echoed the line itself, nothing is written. The screen cursor is then where Enter
    // found it, hidden.
    void acceptLine(std::string_view line, std::size_t cursor);
    // The break key: the line input ends and rest, the typed text from the editor's cursor on, is
    // written where the text goes, so that "*Break*" starts behind the typed text; on the screen
    // a full row starts the next.
    void endLineAtBreak(std::string_view rest);
    // The line end after an accepted line that does not stay on its line: to where the text
    // goes, and to the screen as well when that showed the echo while the text goes to the
    // stream. None on a line terminal, whose echo of Enter ended the line already.
    void endInputLine();

    // One cell left; from column 1 to the last column of the row above; from past the last
    // column to the last column. At column 1 of the window's top row the cursor stays.
    void stepCursorLeft();
    // requires the window's top row <= row <= rows, 1 <= column <= columns + 1.
    void setCursor(int row, int column);
    // Shows the terminal cursor at the screen cursor and sends everything gathered; for the waits
    // for a key.
    void showCursor(platform::CursorShape shape);
    void hideCursor();
    void flushDisplay() {
        drawnSinceFlush = false;
        display.flush();
    }
    // Sends what is gathered: the stream's bytes to the host, inside a batch too, and what was
    // drawn since the last flushDisplay to the display. For the reads of redirected input, which
    // may wait for a writer who waits for this output, and before the bell.
    void sendGathered() {
        stream.send();
        if (drawnSinceFlush) flushDisplay();
    }
    // After a CR LF written through to standard output: column 1 of the next row, staying on
    // the window's bottom row when the cursor is there or below it.
    void followLineEnd();

    // Flips whether the key line is shown and draws the function-key line on the last row (through
    // putChar) or blanks that row; the cursor does not move.
    void toggleKeyLine();

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    bool screenUsed() const { return screenUsed_; }
    platform::CursorShape startCursorShape() const { return startCursorShape_; }

    // Gathers the stream bytes of one operation into one write to the host, sent when the
    // outermost batch ends or at a wait for a key (showCursor, sendGathered); batches nest.
    class Batch {
    public:
        explicit Batch(TextScreen& s) : screen(s) { ++screen.batchDepth; }
        ~Batch() {
            if (--screen.batchDepth == 0) screen.stream.send();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TextScreen& screen;
    };

private:
    // The fuzz targets' view of the text window, which no drawing shows.
    friend struct TestProbe;

    enum class Route : std::uint8_t { screen, stream, nowhere };
    Route route() const {
        const runtime::Redirection& redirection = run.redirection();
        if (!redirection.textAsStream()) return Route::screen;
        // The echo of a line typed on the console shows on the screen; the line terminal shows
        // its own echo.
        if (lineInput) return redirection.keysAsBytes() ? Route::nowhere : Route::screen;
        return Route::stream;
    }

    void useScreen();
    void screenText(std::string_view text);
    void screenControl(std::uint8_t c);
    void screenPrintable(std::string_view run);
    void screenNewLine();
    void newLineOnScreen();
    void finishTypedText(std::string_view rest);
    void blankLastRow();
    std::string keyLineText() const;

    platform::Display& display;
    platform::Host& host;
    runtime::RunState& run;

    int columns_ = 80;
    int rows_ = 25;
    int windowTop = 1;  // the text window; the last row, below it, holds the key line
    int windowBottom = 24;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;  // up to columns + 1: the line is full and the wrap waits
    std::uint8_t attribute = 7;
    bool screenUsed_ = false;
    bool scrollPending = false;
    bool keyLineShown = false;
    bool lineInput = false;
    bool terminalCursorShown = true;  // as the terminal was found
    bool drawnSinceFlush = false;
    platform::CursorShape startCursorShape_ = platform::startCursorShape;

    OutputStream stream;
    int batchDepth = 0;
};

}  // namespace console
