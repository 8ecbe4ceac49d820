#pragma once
// The terminal's modes: what the display asks at start, before the run changes anything, and the
// bytes that put the terminal back as it was found.

#include <optional>
#include <string>
#include <string_view>

#include "platform/vt/terminal_link.h"
#include "platform/vt/terminal_traits.h"

namespace platform::vt {

// The modes and the cursor style as found (DECRQM for 7, 1, 66 and 25; DECRQSS for SP q), asked
// only of the terminals of the xterm family (those with DECSCUSR, or asked whether they have it):
// the Linux console would print some of the questions, and older parsers (screen's) may.
bool asksModes(const TerminalCapabilities& caps);
inline constexpr std::string_view modeQuestions =
    "\x1b[?7$p\x1b[?1$p\x1b[?66$p\x1b[?25$p\x1bP$q q\x1b\\";
// The cursor position and the device attributes, asked of every terminal: the attributes come
// back from every one, and last, so their answer ends the wait where the others are not
// understood.
inline constexpr std::string_view positionQuestions = "\x1b[6n\x1b[c";

// The modes found, with a cursor style outside 0..6 (no style DECSCUSR has) dropped.
FoundModes validModes(FoundModes found);

// After the answers: a terminal asked whether it has DECSCUSR has it where it told its cursor
// style; else it keeps its own cursor.
void settleShapes(TerminalCapabilities& caps, const FoundModes& found);

// The bytes that give the terminal its own cursor shape back: the style found where there is
// one, else the terminal's reset string.
std::string defaultShapeBytes(const TerminalCapabilities& caps, const FoundModes& found);

// What the run changed on the terminal, for the bytes that undo it.
struct RunChanges {
    bool colours = false;       // some colour was set: a reset
    bool region = false;        // a scroll region is in force: the whole screen again
    bool modes = false;         // autowrap off and keypad transmit on were sent
    bool cursorHidden = false;  // the cursor was hidden at least once
    bool shape = false;         // the cursor shape is not the terminal's own
    // Where the cursor goes at the end (within the terminal), if known, and whether it stands
    // there already.
    std::optional<CellPosition> end;
    bool atEnd = false;
};

// The bytes that put the terminal back: the colours, the cursor where the run ended (at the
// start of the next row where it ended inside one), the modes as found where the terminal told
// them (else its reset strings), the cursor's visibility, then its shape.
std::string restoreBytes(const RunChanges& changes, const TerminalCapabilities& caps,
                         const FoundModes& found);

}  // namespace platform::vt
