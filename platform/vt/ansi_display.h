#pragma once
// The display drawn on a character terminal with ECMA-48 / xterm control sequences.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cell_display.h"
#include "platform/vt/sequences.h"
#include "platform/vt/terminal_link.h"
#include "platform/vt/terminal_modes.h"
#include "platform/vt/terminal_traits.h"

namespace platform {

// The cells, the cursor and the bytes written through are the cell display's; this class draws
// them on the terminal through a writer of its sequences, and keeps what the terminal shows
// beyond what the writer knows: its size, the run's modes and scroll region, the cursor's shape.
class AnsiDisplay final : public CellDisplay {
public:
    // reporter may be null: the cursor position is then not asked (row 1, column 1). Nothing is
    // asked where the link knows the answers.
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
    friend struct TestProbe;

    enum class Shape : std::uint8_t { terminalDefault, underline, block, unknown };
    // The run's modes on the terminal: none yet (or put back), autowrap off and keypad transmit
    // on, or those with autowrap on again for the bytes written through.
    enum class Modes : std::uint8_t { terminals, run, wrapping };
    struct Region {
        int top;
        int bottom;  // as asked for; the terminal's rows may cut it short
        friend bool operator==(const Region&, const Region&) = default;
    };

    void show(const Changes&) override {}
    CellSize deviceSize() const override;
    pc::Attribute throughAttribute() const override;
    std::optional<CellPosition> sendThrough(std::string_view bytes,
                                            std::optional<CellPosition> start) override;

    void beginDrawing();
    void forgetSent();
    void sendModes();
    bool readRealSize();
    void checkResize();
    void drawAgainIfResized();
    void drawAll();
    void startThrough(CellPosition at);
    void wrapThrough();
    void setRegion(int top, int bottom);
    void appendGlyphs(int row, int column, std::string_view bytes);
    void blankRows(int top, int bottom, std::uint8_t attribute);
    void drawRowFromCells(int row);
    void setShape(Shape shape);
    void showAt(CellPosition at);
    std::optional<CellPosition> endPlace() const;
    std::string restoreBytes(bool cursorPlaced) const;
    void keepRestore();
    void prepareSending();
    void sendPending();
    CellPosition clipped(CellPosition at) const;
    int columns() const { return cells().columns(); }
    int rows() const { return cells().rows(); }
    int visibleColumns() const;
    int visibleRows() const;

    TerminalLink& link;
    TerminalTraits traits;
    CursorReporter* reporter;
    FoundModes found;
    vt::TerminalWriter out;
    mutable vt::RestoreCache restore;
    bool gone = false;

    // The terminal's real size; cells of the model outside it are clipped.
    CellSize real{80, 25};

    // What the terminal has been sent beyond the writer's state. After the terminal was put back
    // as it was found (a stop and continue) none of it holds: a redraw starts again from none.
    Modes modes = Modes::terminals;
    std::optional<Region> region;  // the scroll region sent
    bool regionLost = false;       // a resize reset it: sent again before the next drawing
    Shape shape = Shape::terminalDefault;

    bool resized = false;  // the terminal's size changed since the last full drawing
    bool drawn = false;    // something of the screen was sent
    // The terminal shows the copy of the cells (within its size): a blank there need not be
    // written again. Not so before the first whole screen, nor after bytes written through that
    // the display could not follow.
    bool cellsShown = false;
    // The visible cursor was placed by showCursor: a flush puts it back where it belongs after
    // the drawing moved the terminal's cursor about.
    bool cursorReturns = false;
};

}  // namespace platform
