#pragma once
// The display drawn on a character terminal with ECMA-48 / xterm control sequences.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/terminal_traits.h"

namespace platform {

struct CellSize {
    int columns = 0;
    int rows = 0;
};

struct CellPosition {
    int row = 1;
    int column = 1;
};

// What the display needs of the terminal it draws on.
class TerminalLink {
public:
    virtual ~TerminalLink() = default;
    // Sends bytes whole in one write; false when the terminal has gone, after which nothing more
    // is sent.
    virtual bool send(std::string_view bytes) = 0;
    // The terminal's size in cells, or empty when it cannot tell.
    virtual std::optional<CellSize> size() = 0;
    // Whether the terminal was resized since the last call.
    virtual bool takeResize() = 0;
    // The bytes that undo what the display changed, kept for every end of the run and for signal
    // handlers; replaces the bytes kept before.
    virtual void keepRestoreBytes(std::string_view bytes) = 0;
};

// Reads the answer to a cursor-position query that went out together with a device-attributes
// query, keeping every key typed meanwhile as type-ahead.
class CursorReporter {
public:
    virtual ~CursorReporter() = default;
    // Before the queries go out: the terminal must not echo or hold back the answer.
    virtual void prepareForReport() = 0;
    // The position in the report, or empty when the device attributes (or the timeout) came first.
    virtual std::optional<CellPosition> awaitCursorReport(std::chrono::milliseconds timeout) = 0;
};

class AnsiDisplay final : public Display {
public:
    // reporter may be null: the cursor position is then not asked (row 1, column 1).
    AnsiDisplay(TerminalLink& link, TerminalTraits traits, CursorReporter* reporter);

    std::optional<DisplayState> query() override;
    void putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) override;
    void scrollUp(int top, int bottom, std::uint8_t fillAttribute) override;
    void blank(int top, int bottom, std::uint8_t fillAttribute) override;
    void showCursor(int row, int column, CursorShape shape) override;
    void hideCursor() override;
    void bell() override;
    void loadPalette() override;
    void prepareDirectOutput(int row, int column) override;
    void flush() override;

    // Bytes that went straight to the terminal after prepareDirectOutput, kept in the copy of the
    // cells as the terminal shows them (in the colours in force, CR, LF with the scroll region, no
    // wrap), so that a redraw shows them too. Ignored until a prepareDirectOutput and after any
    // drawing since.
    void keepDirectOutput(std::string_view bytes);
    // Draws the whole screen again from the copy of the cells, with the modes and the cursor, as
    // after the terminal was reset (a stop and continue); flushes. Before anything was drawn only
    // the modes are sent again.
    void redraw();
    // The bytes that put the terminal back as it was found (also kept through the link).
    std::string restoreBytes() const;

    // The terminal cursor shape that query() reports: the terminal's own default, which the
    // display cannot read. Showing the cursor with it gives the terminal its default back.
    static constexpr CursorShape startShape = 0x0607;
    static constexpr std::chrono::milliseconds reportTimeout{500};

private:
    struct Cell {
        std::uint8_t code = ' ';
        std::uint8_t attribute = 7;
    };
    enum class Shape : std::uint8_t { terminalDefault, underline, block };

    void beginDrawing();
    void sendModes();
    void checkResize();
    void setRegion(int top, int bottom);
    void moveTo(int row, int column);
    void useAttribute(std::uint8_t attribute);
    void appendGlyphs(int row, int column, std::string_view bytes);
    void blankRows(int top, int bottom, std::uint8_t attribute);
    void drawRowFromCells(int row);
    void storeCells(int row, int column, std::string_view bytes, std::uint8_t attribute);
    void fillCells(int top, int bottom, std::uint8_t attribute);
    void setShape(Shape shape);
    int visibleColumns() const;
    int visibleRows() const;
    Cell& cellAt(int row, int column);

    TerminalLink& link;
    TerminalTraits traits;
    CursorReporter* reporter;
    std::string pending;
    bool gone = false;

    // The model's size and the terminal's real one; cells outside the real one are clipped.
    int columns = 80;
    int rows = 25;
    CellSize real{80, 25};
    std::vector<Cell> cells;

    // What the terminal has been sent (or will have been, once pending is flushed).
    bool modesSent = false;    // autowrap off, keypad transmit on
    bool regionSet = false;    // scroll region over the text window
    bool regionValid = false;  // still in force: a resize resets it
    int regionTop = 0;         // the region as asked for; the terminal's rows may cut it short
    int regionBottom = 0;
    bool sgrSent = false;  // some colour was set
    std::optional<std::uint8_t> sentAttribute;
    std::optional<CellPosition> terminalCursor;  // where the terminal cursor stands, if known
    bool cursorHidden = false;
    bool cursorHiddenSent = false;  // the terminal was told to hide the cursor at least once
    Shape sentShape = Shape::terminalDefault;
    std::optional<CellPosition> shownAt;  // where the visible cursor belongs
    CursorShape shownShape = startShape;
    std::optional<CellPosition> finalCursor;  // where the cursor goes when the run ends
    std::optional<CellPosition> directAt;     // where bytes written straight go on
    // Where the bytes written straight left the terminal cursor, while no text was drawn since:
    // the cursor is shown there, since the screen model's cursor follows neither their wraps nor
    // a scroll of the whole terminal at its last row.
    std::optional<CellPosition> directEnd;
    bool directWrapPending = false;  // they filled the terminal's last column of a row
    bool wrapsStraight = false;      // autowrap is on for them
    bool drawn = false;              // something of the screen was sent
};

}  // namespace platform
