#pragma once
// The display drawn on a character terminal with ECMA-48 / xterm control sequences.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cell_grid.h"
#include "platform/display.h"
#include "platform/vt/terminal_link.h"
#include "platform/vt/terminal_traits.h"

namespace platform {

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
    // Sends what is gathered and the bytes in one write. They are kept in the copy of the cells
    // as the terminal shows them (in the colours in force, CR, LF without the scroll region,
    // wrapping at the terminal's right edge), so that a redraw shows them too.
    void writeThrough(int row, int column, std::string_view bytes) override;
    // Also draws the whole screen again, fitted to the terminal, when its size changed since the
    // last flush.
    void flush() override;
    // Sends nothing: what is gathered waits for finish(), which sends it with the restore bytes
    // in one write. Until then the kept restore bytes begin with it, so that an end by a signal
    // writes it too; a flush sends it as usual.
    void flushAtEnd() override;
    // The end of the run, the last call before the link puts the terminal back: what is gathered
    // goes into the kept restore bytes, before those that put the terminal back, so that the
    // link's restore writes them all in one write (where they fit; else it is sent at once).
    void finish();

    // Draws the whole screen again from the copy of the cells, with the modes and the cursor, as
    // after the terminal was reset (a stop and continue); flushes. Before anything was drawn only
    // the modes are sent again.
    void redraw();
    // The bytes that put the terminal back as it was found (also kept through the link).
    std::string restoreBytes() const;

    static constexpr std::chrono::milliseconds reportTimeout{500};

private:
    enum class Shape : std::uint8_t { terminalDefault, underline, block, unknown };

    // What the terminal has been sent (or will have been, once pending is flushed). After the
    // terminal was put back as it was found (a stop and continue) none of it holds: a redraw
    // starts again from Sent{}.
    struct Sent {
        bool modes = false;         // autowrap off, keypad transmit on
        bool wrapsThrough = false;  // autowrap on again for the bytes written through
        bool region = false;        // scroll region over the text window
        bool regionValid = false;   // still in force: a resize resets it
        int regionTop = 0;          // the region as asked for; the terminal's rows may cut it short
        int regionBottom = 0;
        std::optional<std::uint8_t> attribute;
        std::optional<CellPosition> cursor;  // where the terminal cursor stands, if known
        bool cursorHidden = false;
        Shape shape = Shape::terminalDefault;
    };

    void beginDrawing();
    void sendModes();
    bool readRealSize();
    void checkResize();
    void drawAgainIfResized();
    void drawAll();
    void startThrough(CellPosition at);
    void wrapThrough();
    void followThrough(std::string_view bytes);
    void setRegion(int top, int bottom);
    void moveTo(int row, int column);
    void useAttribute(std::uint8_t attribute);
    void appendGlyphs(int row, int column, std::string_view bytes);
    void blankRows(int top, int bottom, std::uint8_t attribute);
    void drawRowFromCells(int row);
    void setShape(Shape shape);
    void showAt(CellPosition at);
    std::string restoreBytes(bool cursorPlaced) const;
    void prepareSending();
    void sendPending();
    void cursorMoves();
    void drawing();
    void sendHide();
    int moveCost(int row, int column) const;
    CellPosition clipped(CellPosition at) const;
    int columns() const { return cells.columns(); }
    int rows() const { return cells.rows(); }
    int visibleColumns() const;
    int visibleRows() const;

    TerminalLink& link;
    TerminalTraits traits;
    CursorReporter* reporter;
    std::string pending;
    bool gone = false;

    // The terminal's real size and the copy of the cells, of the model's size; cells outside the
    // real size are clipped.
    CellSize real{80, 25};
    CellGrid cells{80, 25};

    Sent sent;
    FoundModes found;
    bool sgrSent = false;           // some colour was set: the end resets them
    bool cursorHiddenSent = false;  // the terminal was told to hide the cursor at least once
    bool resized = false;           // the terminal's size changed since the last full drawing
    bool drawn = false;             // something of the screen was sent
    // The terminal shows the copy of the cells (within its size): a blank there need not be
    // written again. Not so before the first whole screen, nor after bytes written through that
    // the display could not follow.
    bool cellsShown = false;

    // A hide of the cursor is held back, at this offset of pending, while the drawing since needs
    // none: a visible cursor that only moves, or that the glyphs written from where it stands take
    // along to where it is shown next (the echo of a typed key), shows nothing amiss. It goes in
    // once the cursor moves after something was drawn, and at a flush that leaves it hidden.
    std::optional<std::size_t> hideAt;
    bool drawnSinceHide = false;

    // Where the visible cursor belongs, in the model's cells; shown clipped to the terminal.
    std::optional<CellPosition> shownAt;
    CursorShape shownShape = startCursorShape;
    std::optional<CellPosition> finalCursor;   // where the cursor goes when the run ends
    std::optional<CellGrid::Through> through;  // while bytes written through go on
    // Where the bytes written through left the terminal cursor, while no text was drawn since:
    // the cursor is shown there, since the screen model's cursor follows neither their wraps nor
    // a scroll of the whole terminal at its last row.
    std::optional<CellPosition> throughEnd;
};

}  // namespace platform
