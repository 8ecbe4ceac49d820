#pragma once
// The control sequences the ANSI display sends, and the writer that gathers them for a terminal:
// the only place of the product that spells an escape sequence out (CSI = ESC [).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/pc_display.h"

namespace platform::vt {

// CSI r ; c H (CUP), a parameter of 1 left out at the end: CSI r H at column 1, CSI H at the top
// left.
void appendCursorPosition(std::string& out, int row, int column);
// The length of that sequence.
int cursorPositionLength(int row, int column);
// CSI t ; b r (DECSTBM): the scroll region over rows top..bottom; homes the cursor.
void appendScrollRegion(std::string& out, int top, int bottom);
// The whole screen as the scroll region again; homes the cursor.
inline constexpr std::string_view wholeScreenRegion = "\x1b[r";
// CSI ? mode h / l (DECSET, DECRST).
void appendDecMode(std::string& out, int mode, bool set);
// The usual forms of the strings that a terminal's entry may give otherwise: the cursor hidden
// and shown (DECTCEM), the cursor keys and keypad in application mode and back (DECCKM with
// DECKPAM / DECKPNM), autowrap off and on (DECAWM).
inline constexpr std::string_view cursorInvisible = "\x1b[?25l";
inline constexpr std::string_view cursorNormal = "\x1b[?25h";
inline constexpr std::string_view keypadTransmit = "\x1b[?1h\x1b=";
inline constexpr std::string_view keypadLocal = "\x1b[?1l\x1b>";
inline constexpr std::string_view autowrapOff = "\x1b[?7l";
inline constexpr std::string_view autowrapOn = "\x1b[?7h";
// The keypad alone in application mode (DECKPAM) or numeric (DECKPNM).
inline constexpr std::string_view keypadApplication = "\x1b=";
inline constexpr std::string_view keypadNumeric = "\x1b>";
// Erase to the end of the row (EL), to the end of the screen (ED), the whole row (EL 2).
inline constexpr std::string_view eraseRight = "\x1b[K";
inline constexpr std::string_view eraseBelow = "\x1b[J";
inline constexpr std::string_view eraseRow = "\x1b[2K";
// The whole-screen region with the cursor saved and restored around it (DECSC, DECRC), where the
// cursor's place is not known.
inline constexpr std::string_view wholeScreenRegionKeepingCursor =
    "\x1b"
    "7\x1b[r\x1b"
    "8";
// The questions of the start: the modes the display changes and the cursor style (DECRQM for 7,
// 1, 66 and 25; DECRQSS for SP q), then the cursor position and the device attributes (CPR, DA).
inline constexpr std::string_view modeQuestions =
    "\x1b[?7$p\x1b[?1$p\x1b[?66$p\x1b[?25$p\x1bP$q q\x1b\\";
inline constexpr std::string_view positionQuestions = "\x1b[6n\x1b[c";

// The SGR sequence that takes the terminal's colours from attribute `from` to `to`: only the
// parts that differ, or, when from is empty (not known), a reset followed by all of them. Empty
// when nothing differs. Colours 8 to 15 are the bright SGR 90-97; with trueColour the standard
// palette's values as 38;2 and 48;2. Blink is 5, steady 25.
std::string sgrChange(std::optional<pc::Attribute> from, pc::Attribute to, bool trueColour);
inline constexpr std::string_view sgrReset = "\x1b[0m";

// CSI Ps SP q (DECSCUSR): 0 the terminal's default, 1 blinking block, 3 blinking underline.
std::string cursorStyle(int ps);
// CUP and DECSTBM as strings.
std::string cursorPosition(int row, int column);
std::string scrollRegion(int top, int bottom);
inline constexpr int blockStyle = 1;
inline constexpr int underlineStyle = 3;
// The Linux console's CSI ? Ps c: 2 underline, 4 lower half, 0 its default.
inline constexpr std::string_view linuxUnderline = "\x1b[?2c";
inline constexpr std::string_view linuxLowerHalf = "\x1b[?4c";
inline constexpr std::string_view linuxDefaultShape = "\x1b[?0c";

// A character code's glyph: code page 437 as UTF-8, or its ASCII stand-in; never a control byte
// (0x00-0x1F, 0x7F).
void appendGlyph(std::string& out, std::uint8_t code, bool utf8);
// Whether the glyph is one byte of printable ASCII, one cell wide on every terminal.
constexpr bool isPlainAscii(std::uint8_t code) {
    return code >= 0x20 && code < 0x7F;
}

// The bytes for a terminal, gathered until they are taken, and what the terminal has been sent:
// where its cursor stands, its colours, whether its cursor is hidden. A placement or a colour
// goes out only where the terminal is not there already. A hide of the cursor may be held back
// while what is drawn after it needs none (a visible cursor that glyphs written from where it
// stands take along): it goes in before that drawing once the cursor moves after it.
class TerminalWriter {
public:
    // What is gathered, taken; requires no hide held back.
    std::string take();
    // Everything gathered, a hide held back included, is dropped (the terminal has gone).
    void clear();
    bool empty() const { return out.empty() && held.empty(); }
    const std::string& gathered() const { return out; }

    // Bytes that neither draw nor move the cursor (modes, the bell).
    void append(std::string_view bytes) { sink() += bytes; }
    // Bytes that draw from the cursor and leave it where it stands (an erase, a line feed at the
    // region's bottom row).
    void draw(std::string_view bytes);
    // The cursor placed at row, column (CUP), unless it stands there.
    void moveTo(int row, int column);
    // The length of the sequence that would place it there: 0 where it stands there.
    int moveCost(int row, int column) const;
    // A scroll region over top..bottom (DECSTBM) or the whole screen again: either homes the
    // cursor.
    void setScrollRegion(int top, int bottom);
    void wholeScreen();
    // The colours of attribute: only what differs from those sent (all of them after a reset).
    void useAttribute(pc::Attribute attribute, bool trueColour);
    // A character code's glyph at row, column, the cursor placed there first; on a terminal of
    // terminalColumns the cursor rests after it, where its width is known.
    void glyph(int row, int column, std::uint8_t code, bool utf8, int terminalColumns);
    // Bytes that move the cursor where the writer does not follow it (the bytes written through).
    void unfollowed(std::string_view bytes);

    // The cursor hidden: held back, with its sequence, until release() or showAt(); nothing where
    // it is hidden or held already.
    void hide(std::string_view sequence);
    // The hide held back goes in.
    void release();
    // The cursor shown at `at` by the sequence: a hide held back goes in only where something
    // was drawn since and the cursor moves; returns whether the sequence was sent (the cursor
    // was hidden).
    bool showAt(CellPosition at, std::string_view sequence);

    bool hideHeld() const { return holding; }
    // The cursor is about to move: a hide held back goes in where something was drawn since.
    void cursorMoves();
    // The terminal was put back as it was found: nothing of what it was sent holds.
    void forgetSent();

    std::optional<CellPosition> cursor;      // where the terminal's cursor stands, if known
    std::optional<pc::Attribute> attribute;  // the colours in force, if known
    bool hidden = false;                     // a hide went out, and no show since
    bool everHidden = false;                 // a hide went out in the run
    bool coloursSet = false;                 // some colour went out in the run

private:
    std::string& sink() { return holding ? held : out; }

    std::string out;
    // While a hide is held back: what was gathered since, whether it drew, and the hide.
    std::string held;
    bool holding = false;
    bool drawnSinceHide = false;
    std::string_view hideSequence;
};

}  // namespace platform::vt
