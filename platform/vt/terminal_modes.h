#pragma once
// The terminal's modes: what the display asks at start, before the run changes anything, and the
// bytes that put the terminal back as it was found.

#include <optional>
#include <string>
#include <string_view>

#include "platform/vt/terminal_link.h"
#include "platform/vt/terminal_traits.h"

namespace platform::vt {

// The modes and the cursor style as found (vt::modeQuestions), asked only of the terminals of the
// xterm family (those with DECSCUSR, or asked whether they have it): the Linux console would
// print some of the questions, and older parsers (screen's) may. The cursor position and the
// device attributes (vt::positionQuestions) are asked of every terminal: the attributes come back
// from every one, and last, so their answer ends the wait where the others are not understood.
bool asksModes(const TerminalCapabilities& caps);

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
    friend bool operator==(const RunChanges&, const RunChanges&) = default;
};

// The bytes that put the terminal back, apart from the cursor's place: what comes before it (the
// colours) and after it (the modes as found where the terminal told them, else its reset
// strings; the cursor's visibility, then its shape).
struct RestoreParts {
    std::string beforeCursor;
    bool region = false;
    std::string afterCursor;
};
RestoreParts restoreParts(const RunChanges& changes, const TerminalCapabilities& caps,
                          const FoundModes& found);

// The bytes that put the terminal back with the cursor where the run ended (end, within the
// terminal, if known; at the start of the next row where it ended inside one), placed unless it
// stands there already (atEnd).
std::string restoreBytes(const RestoreParts& parts, std::optional<CellPosition> end, bool atEnd);

// The parts for the run's changes, built again only when those differ from the last ones: the
// cursor's place changes with every key, the run's changes seldom.
class RestoreCache {
public:
    const RestoreParts& parts(const RunChanges& changes, const TerminalCapabilities& caps,
                              const FoundModes& found);
    // The capabilities or the modes found changed: the next parts are built again.
    void clear() { builtFor.reset(); }
    int builds() const { return builds_; }

private:
    std::optional<RunChanges> builtFor;
    RestoreParts built;
    int builds_ = 0;
};

}  // namespace platform::vt
