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
#include "platform/vt/terminal_traits.h"

namespace platform {

struct CellSize {
    int columns = 0;
    int rows = 0;
};

struct CellPosition {
    int row = 1;
    int column = 1;
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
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
    // handlers; replaces the bytes kept before. At least restoreRoom bytes are kept.
    virtual void keepRestoreBytes(std::string_view bytes) = 0;
    static constexpr std::size_t restoreRoom = 256;
};

// The modes the terminal reported at start (DECRQM, DECRQSS); empty where it did not answer.
struct FoundModes {
    std::optional<bool> autowrap;       // DECAWM, ?7
    std::optional<bool> cursorKeys;     // DECCKM, ?1: application cursor keys
    std::optional<bool> keypad;         // DECNKM, ?66: application keypad
    std::optional<bool> cursorVisible;  // DECTCEM, ?25
    std::optional<int> cursorStyle;     // the Ps of DECSCUSR, 0..6: shape and blink
    friend bool operator==(const FoundModes&, const FoundModes&) = default;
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
    // The mode reports that came before the device attributes in the last awaitCursorReport;
    // none where the reporter reads no such reports.
    virtual FoundModes modesFound() { return {}; }
};

// The SGR sequence that takes the terminal's colours from attribute `from` to `to`: only the
// parts that differ, or, when from is empty (not known), a reset followed by all of them. Empty
// when nothing differs. Colours 8 to 15 are the bright SGR 90-97; with trueColour the standard
// palette's values as 38;2 and 48;2.
std::string sgrChange(std::optional<std::uint8_t> from, std::uint8_t to, bool trueColour);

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
    // The bytes are kept in the copy of the cells as the terminal shows them (in the colours in
    // force, CR, LF without the scroll region, wrapping at the terminal's right edge), so that a
    // redraw shows them too.
    void keepDirectOutput(std::string_view bytes) override;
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

    // The terminal cursor shape that query() reports: the terminal's own default, which the
    // display cannot read. Showing the cursor with it gives the terminal its default back.
    static constexpr CursorShape startShape = 0x0607;
    static constexpr std::chrono::milliseconds reportTimeout{500};

private:
    struct Cell {
        std::uint8_t code = ' ';
        std::uint8_t attribute = 7;
    };
    enum class Shape : std::uint8_t { terminalDefault, underline, block, unknown };

    // What the terminal has been sent (or will have been, once pending is flushed). After the
    // terminal was put back as it was found (a stop and continue) none of it holds: a redraw
    // starts again from Sent{}.
    struct Sent {
        bool modes = false;          // autowrap off, keypad transmit on
        bool wrapsStraight = false;  // autowrap on again for the bytes written straight
        bool region = false;         // scroll region over the text window
        bool regionValid = false;    // still in force: a resize resets it
        int regionTop = 0;  // the region as asked for; the terminal's rows may cut it short
        int regionBottom = 0;
        std::optional<std::uint8_t> attribute;
        std::optional<CellPosition> cursor;  // where the terminal cursor stands, if known
        bool cursorHidden = false;
        Shape shape = Shape::terminalDefault;
    };

    // The bytes written straight since the last prepareDirectOutput.
    struct Direct {
        CellPosition at;           // where they go on
        bool wrapPending = false;  // they filled the terminal's last column of a row
    };

    void beginDrawing();
    void sendModes();
    void checkResize();
    void drawAll();
    void startDirect(CellPosition at);
    void wrapStraight();
    void setRegion(int top, int bottom);
    void moveTo(int row, int column);
    void useAttribute(std::uint8_t attribute);
    void appendGlyphs(int row, int column, std::string_view bytes);
    void blankRows(int top, int bottom, std::uint8_t attribute);
    void drawRowFromCells(int row);
    void storeCells(int row, int column, std::string_view bytes, std::uint8_t attribute);
    void fillCells(int top, int bottom, std::uint8_t attribute);
    void setShape(Shape shape);
    void showAt(CellPosition at);
    std::string restoreBytes(bool cursorPlaced) const;
    std::string defaultShapeBytes() const;
    void prepareSending();
    void cursorMoves();
    void drawing();
    void sendHide();
    int moveCost(int row, int column) const;
    CellPosition clipped(CellPosition at) const;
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

    Sent sent;
    FoundModes found;
    bool sgrSent = false;           // some colour was set: the end resets them
    bool cursorHiddenSent = false;  // the terminal was told to hide the cursor at least once
    bool resized = false;           // the terminal's size changed since the last full drawing
    bool drawn = false;             // something of the screen was sent
    // The terminal shows the copy of the cells (within its size): a blank there need not be
    // written again. Not so before the first whole screen, nor after bytes written straight that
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
    CursorShape shownShape = startShape;
    std::optional<CellPosition> finalCursor;  // where the cursor goes when the run ends
    std::optional<Direct> direct;             // while bytes written straight go on
    // Where the bytes written straight left the terminal cursor, while no text was drawn since:
    // the cursor is shown there, since the screen model's cursor follows neither their wraps nor
    // a scroll of the whole terminal at its last row.
    std::optional<CellPosition> directEnd;
};

}  // namespace platform
