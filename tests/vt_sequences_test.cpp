// The control sequences of the ANSI display and the bytes that put the terminal back, byte for
// byte.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/vt/sequences.h"
#include "platform/vt/terminal_modes.h"
#include "platform/vt/terminal_traits.h"

namespace {

using platform::CellPosition;
using platform::CursorShapeControl;
using platform::FoundModes;
using platform::TerminalCapabilities;
namespace vt = platform::vt;

TEST(VtSequences, placingAndModes) {
    struct Case {
        int row, column;
        const char* cup;
    };
    // A parameter of 1 is left out at the end.
    const Case cases[] = {{1, 1, "\x1b[H"},
                          {3, 1, "\x1b[3H"},
                          {1, 5, "\x1b[1;5H"},
                          {24, 80, "\x1b[24;80H"},
                          {255, 1, "\x1b[255H"}};
    for (const Case& c : cases) {
        std::string out;
        vt::appendCursorPosition(out, c.row, c.column);
        EXPECT_EQ(out, c.cup);
        EXPECT_EQ(vt::cursorPositionLength(c.row, c.column), static_cast<int>(out.size()));
    }
    std::string out;
    vt::appendScrollRegion(out, 2, 24);
    vt::appendDecMode(out, 7, false);
    vt::appendDecMode(out, 25, true);
    EXPECT_EQ(out, "\x1b[2;24r\x1b[?7l\x1b[?25h");
    EXPECT_EQ(vt::cursorStyle(vt::underlineStyle), "\x1b[3 q");
    EXPECT_EQ(vt::cursorStyle(vt::blockStyle), "\x1b[1 q");
    EXPECT_EQ(vt::cursorStyle(0), "\x1b[0 q");
}

// The writer sends a placement or a colour only where the terminal is not there already, and
// follows the cursor over the glyphs whose width it knows.
TEST(TerminalWriter, movesAndColoursOnlyWhereTheyChange) {
    vt::TerminalWriter out;
    out.moveTo(3, 1);
    out.moveTo(3, 1);
    out.useAttribute(14, false);
    out.useAttribute(14, false);
    out.glyph(3, 1, 'a', true, 80);
    out.glyph(3, 2, 'b', true, 80);
    EXPECT_EQ(out.moveCost(3, 3), 0);
    // Code page 437's 0xDB (a full block) is not ASCII: the next glyph is placed again.
    out.glyph(3, 3, 0xDB, true, 80);
    out.glyph(3, 4, 'c', true, 80);
    // On the terminal's last column the cursor's rest is not known.
    out.glyph(3, 80, 'd', true, 80);
    EXPECT_EQ(out.cursor, std::nullopt);
    out.setScrollRegion(2, 24);
    EXPECT_EQ(out.cursor, (CellPosition{1, 1}));
    out.unfollowed("\r\n");
    EXPECT_EQ(out.cursor, std::nullopt);
    EXPECT_EQ(out.take(), "\x1b[3H\x1b[0;93;40mab\xe2\x96\x88\x1b[3;4Hc\x1b[3;80Hd\x1b[2;24r\r\n");
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(out.coloursSet);
}

// A hide held back goes in before what was drawn since, once the cursor moves after that drawing;
// a cursor shown again where the drawing left it needs none.
TEST(TerminalWriter, aHeldHideGoesInOnlyWhereTheCursorMovesAfterDrawing) {
    struct Case {
        const char* name;
        CellPosition shownAt;
        const char* bytes;
    };
    const Case cases[] = {
        {"shown where the glyph left it", {1, 2}, "\x1b[Hx"},
        {"shown elsewhere", {5, 1}, "\x1b[H\x1b[?25lx\x1b[5H\x1b[?25h"},
    };
    for (const Case& c : cases) {
        vt::TerminalWriter out;
        out.moveTo(1, 1);
        out.hide(vt::cursorInvisible);
        EXPECT_TRUE(out.hideHeld()) << c.name;
        out.glyph(1, 1, 'x', false, 80);
        out.showAt(c.shownAt, vt::cursorNormal);
        EXPECT_EQ(out.take(), c.bytes) << c.name;
    }
    // Moving after the drawing sends the hide at once; the cursor stays hidden.
    vt::TerminalWriter out;
    out.hide(vt::cursorInvisible);
    out.draw(vt::eraseRight);
    out.moveTo(2, 1);
    EXPECT_FALSE(out.hideHeld());
    EXPECT_TRUE(out.hidden);
    EXPECT_EQ(out.take(), "\x1b[?25l\x1b[K\x1b[2H");
    // A move before anything is drawn keeps it held.
    out.showAt({2, 1}, vt::cursorNormal);
    out.hide(vt::cursorInvisible);
    out.moveTo(4, 1);
    out.append("\a");
    EXPECT_TRUE(out.hideHeld());
    out.release();
    EXPECT_EQ(out.take(), "\x1b[?25h\x1b[?25l\x1b[4H\a");
}

TEST(VtSequences, sgrChangeSendsOnlyWhatDiffers) {
    struct Case {
        std::optional<std::uint8_t> from;
        std::uint8_t to;
        bool trueColour;
        const char* sgr;
    };
    const Case cases[] = {
        // From colours not known: a reset, then every part, the PC colours in ANSI order on an
        // explicit background, bright ones as 90-97, blink as 5.
        {std::nullopt, 7, false, "\x1b[0;37;40m"},
        {std::nullopt, 14, false, "\x1b[0;93;40m"},
        {std::nullopt, 6, false, "\x1b[0;33;40m"},
        {std::nullopt, 1, false, "\x1b[0;34;40m"},
        {std::nullopt, 4, false, "\x1b[0;31;40m"},
        {std::nullopt, 3, false, "\x1b[0;36;40m"},
        {std::nullopt, 8, false, "\x1b[0;90;40m"},
        {std::nullopt, 9, false, "\x1b[0;94;40m"},
        {std::nullopt, 12, false, "\x1b[0;91;40m"},
        {std::nullopt, 15, false, "\x1b[0;97;40m"},
        {std::nullopt, 0, false, "\x1b[0;30;40m"},
        {std::nullopt, 0x8F, false, "\x1b[0;97;40;5m"},
        {std::nullopt, 0x17, false, "\x1b[0;37;44m"},
        {std::nullopt, 0x47, false, "\x1b[0;37;41m"},
        {std::nullopt, 0x6E, false, "\x1b[0;93;43m"},
        {std::nullopt, 0x9E, false, "\x1b[0;93;44;5m"},
        // From known colours: only what differs.
        {7, 7, false, ""},
        {7, 14, false, "\x1b[93m"},
        {14, 0x1E, false, "\x1b[44m"},
        {7, 0x87, false, "\x1b[5m"},
        {0x87, 0x17, false, "\x1b[44;25m"},
        {0x87, 0x78, false, "\x1b[90;47;25m"},
        // 24-bit colour: the standard palette's values.
        {7, 0x0F, true, "\x1b[38;2;255;255;255m"},
        {std::nullopt, 0x10, true, "\x1b[0;38;2;0;0;0;48;2;0;0;170m"},
        {std::nullopt, 0x16, true, "\x1b[0;38;2;170;85;0;48;2;0;0;170m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vt::sgrChange(c.from, c.to, c.trueColour), c.sgr)
            << (c.from ? int(*c.from) : -1) << " to " << int(c.to);
    }
}

// The end puts back the modes the terminal reported at start; where it did not answer, the
// terminal's own reset strings. Each case changed the colours, the modes, the visibility and
// the shape, and ends with the cursor at row 2, column 1.
TEST(TerminalModes, restorePutsBackTheModesFoundOrTheResetStrings) {
    TerminalCapabilities xtermEntry = TerminalCapabilities::builtIn("xterm-256color");
    xtermEntry.cursorNormal = "\x1b[?12l\x1b[?25h";
    xtermEntry.shapeReset = "\x1b[2 q";
    TerminalCapabilities keypadOnly = TerminalCapabilities::builtIn("xterm-256color");
    keypadOnly.keypadOff = "\x1b>";
    keypadOnly.shapes = CursorShapeControl::none;
    struct Case {
        const char* name;
        TerminalCapabilities caps;
        FoundModes found;
        const char* modes;  // the end's bytes after the cursor's placement
    };
    const Case cases[] = {
        {"nothing answered", xtermEntry, {}, "\x1b[?7h\x1b[?1l\x1b>\x1b[?12l\x1b[?25h\x1b[2 q"},
        {"all answered",
         xtermEntry,
         {false, true, true, true, 6},
         "\x1b[?7l\x1b[?1h\x1b=\x1b[?25h\x1b[6 q"},
        {"cursor hidden at start",
         xtermEntry,
         {true, false, false, false, 1},
         "\x1b[?7h\x1b[?1l\x1b>\x1b[?25l\x1b[1 q"},
        {"keypad not answered",
         xtermEntry,
         {true, true, std::nullopt, std::nullopt, std::nullopt},
         "\x1b[?7h\x1b[?1l\x1b>\x1b[?1h\x1b[?12l\x1b[?25h\x1b[2 q"},
        {"no shapes, keypad alone", keypadOnly, {}, "\x1b[?7h\x1b>\x1b[?25h"},
    };
    for (const Case& c : cases) {
        vt::RunChanges changes;
        changes.colours = changes.modes = changes.cursorHidden = changes.shape = true;
        EXPECT_EQ(
            vt::restoreBytes(vt::restoreParts(changes, c.caps, c.found), CellPosition{2, 1}, false),
            std::string("\x1b[0m\x1b[2H") + c.modes)
            << c.name;
    }
}

TEST(TerminalModes, restorePlacesTheCursorWhereTheRunEnded) {
    const TerminalCapabilities caps = TerminalCapabilities::builtIn("xterm-256color");
    struct Case {
        const char* name;
        bool region;
        std::optional<CellPosition> end;
        bool atEnd;
        const char* bytes;
    };
    const Case cases[] = {
        {"nothing changed", false, std::nullopt, false, ""},
        {"the cursor there already", false, CellPosition{12, 1}, true, ""},
        // A cursor in the middle of a row goes on to the start of the next one.
        {"in the middle of a row", false, CellPosition{12, 7}, false, "\x1b[12;7H\r\n"},
        // The whole-screen region homes the cursor, which is placed after it, or saved around
        // it where the end is not known.
        {"a region in force", true, CellPosition{12, 1}, true, "\x1b[r\x1b[12H"},
        {"a region, the end not known", true, std::nullopt, false,
         "\x1b"
         "7\x1b[r\x1b"
         "8"},
    };
    for (const Case& c : cases) {
        vt::RunChanges changes;
        changes.region = c.region;
        EXPECT_EQ(vt::restoreBytes(vt::restoreParts(changes, caps, {}), c.end, c.atEnd), c.bytes)
            << c.name;
    }
}

FoundModes styleOnly(int style) {
    FoundModes found;
    found.cursorStyle = style;
    return found;
}

// The parts that the run's changes decide are built once for each change of them, not for each
// place of the cursor.
TEST(TerminalModes, restorePartsBuiltWhenTheRunsChangesChange) {
    const TerminalCapabilities caps = TerminalCapabilities::builtIn("xterm-256color");
    vt::RestoreCache cache;
    vt::RunChanges changes;
    changes.modes = true;
    for (int column = 1; column <= 10; ++column) {
        const std::string bytes =
            vt::restoreBytes(cache.parts(changes, caps, {}), CellPosition{3, column}, false);
        EXPECT_EQ(bytes.substr(0, 4), column == 1 ? "\x1b[3H" : "\x1b[3;");
    }
    EXPECT_EQ(cache.builds(), 1);
    changes.colours = true;
    EXPECT_EQ(cache.parts(changes, caps, {}).beforeCursor, "\x1b[0m");
    EXPECT_EQ(cache.builds(), 2);
    cache.clear();
    cache.parts(changes, caps, {});
    EXPECT_EQ(cache.builds(), 3);
}

TEST(TerminalModes, theQuestionsAndTheShapesFound) {
    // Only the terminals of the xterm family are asked about their modes.
    for (const char* term : {"linux", "screen", "vt100"}) {
        EXPECT_FALSE(vt::asksModes(TerminalCapabilities::builtIn(term))) << term;
    }
    TerminalCapabilities asked = TerminalCapabilities::builtIn("xterm-256color");
    EXPECT_TRUE(vt::asksModes(asked));
    asked.shapes = CursorShapeControl::askTerminal;
    EXPECT_TRUE(vt::asksModes(asked));
    // A style DECSCUSR does not have is no answer.
    EXPECT_EQ(vt::validModes(styleOnly(7)).cursorStyle, std::nullopt);
    EXPECT_EQ(vt::validModes(styleOnly(0)).cursorStyle, 0);
    TerminalCapabilities silent = asked;
    vt::settleShapes(silent, {});
    EXPECT_EQ(silent.shapes, CursorShapeControl::none);
    vt::settleShapes(asked, styleOnly(4));
    EXPECT_EQ(asked.shapes, CursorShapeControl::decscusr);
    EXPECT_EQ(vt::defaultShapeBytes(asked, styleOnly(4)), "\x1b[4 q");
}

}  // namespace
