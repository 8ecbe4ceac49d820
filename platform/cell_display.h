#pragma once
// A display that keeps the screen's cells: the cells, the cursor, the series of bytes written
// through and the colours they take, for every display that draws cells or keeps a copy of them.
// A host shows what changed at each flush, and tells what its device does on its own.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/cell_grid.h"
#include "platform/display.h"

namespace platform {

class CellDisplay : public Display {
public:
    // The cursor of the screen: where showCursor put it, or where bytes written through left it
    // since.
    struct Cursor {
        int row = 1;
        int column = 1;  // may be columns + 1 after showCursor: a full line
        CursorShape shape = startCursorShape;
        bool visible = true;
        bool placed = false;  // shown, or moved by bytes written through, since the start
    };
    // What changed since the last flush.
    struct Changes {
        int top = 0;  // rows top..bottom of the cells; none when top > bottom
        int bottom = -1;
        bool cursor = false;  // its place, shape or visibility
        int bells = 0;        // sounded after the cells
        bool rows() const { return top <= bottom; }
    };

    void putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) override;
    void scrollUp(int top, int bottom, std::uint8_t fillAttribute) override;
    void blank(int top, int bottom, std::uint8_t fillAttribute) override;
    // A cursor shown where bytes written through stand holds back no wrap, as a terminal's
    // cursor placed there: more of them go on from that cell. Shown elsewhere, it ends their
    // series.
    void showCursor(int row, int column, CursorShape shape) override;
    void hideCursor() override;
    void bell() override;
    // Follows the bytes in the cells as the device moves them, at the device's size; where the
    // device moves its own cursor, the place it reports wins.
    void writeThrough(int row, int column, std::string_view bytes) override;
    std::optional<CellPosition> cursorAfterThrough() const override;
    // Shows what changed, then starts counting again.
    void flush() override;

    const CellGrid& cells() const { return grid; }
    const Cursor& cursor() const { return cursor_; }

protected:
    CellDisplay(int columns, int rows) : grid(columns, rows) {}

    // A blank screen of this size and the cursor as found: no bytes written through, nothing
    // changed. The storage of the cells is kept where it is large enough.
    void start(int columns, int rows, const Cursor& cursor);
    void start(int columns, int rows);

    // Shows on the device what changed since the last flush.
    virtual void show(const Changes& changes) = 0;
    // The device's size in cells, where bytes written through wrap and move the whole screen up:
    // the cells' own by default. Cells beyond the model are the device's, not kept.
    virtual CellSize deviceSize() const { return {grid.columns(), grid.rows()}; }
    // The colours the bytes written through take on the device: the last drawing's by default.
    virtual pc::Attribute throughAttribute() const { return drawnAttribute; }
    // Sends bytes written through, from start (a new series) or from where the last ones left
    // the cursor (start empty). Returns where the device's cursor stands after them, for a device
    // that moves its own (its buffer or window may have moved); empty where they moved as on a
    // terminal of deviceSize(), which is the default.
    virtual std::optional<CellPosition> sendThrough(std::string_view bytes,
                                                    std::optional<CellPosition> start);

    // The device's cursor now stands at `at` of the series, with no wrap held back (a terminal's
    // cursor placed there): more bytes written through go on from it.
    void throughPlacedAt(CellPosition at);

private:
    void drawn(int top, int bottom, pc::Attribute attribute);

    CellGrid grid;
    Cursor cursor_;
    std::optional<CellGrid::Through> series;  // of bytes written through, while it goes on
    pc::Attribute drawnAttribute = pc::standardAttribute;
    Changes changes;
};

}  // namespace platform
