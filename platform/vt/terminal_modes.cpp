#include "platform/vt/terminal_modes.h"

#include "platform/vt/sequences.h"

namespace platform::vt {

bool asksModes(const TerminalCapabilities& caps) {
    return caps.shapes == CursorShapeControl::decscusr ||
           caps.shapes == CursorShapeControl::askTerminal;
}

FoundModes validModes(FoundModes found) {
    if (found.cursorStyle && (*found.cursorStyle < 0 || *found.cursorStyle > 6)) {
        found.cursorStyle.reset();
    }
    return found;
}

void settleShapes(TerminalCapabilities& caps, const FoundModes& found) {
    if (caps.shapes != CursorShapeControl::askTerminal) return;
    if (found.cursorStyle) {
        caps.shapes = CursorShapeControl::decscusr;
        caps.shapeReset = cursorStyle(*found.cursorStyle);
    } else {
        caps.shapes = CursorShapeControl::none;
        caps.shapeReset.clear();
    }
}

std::string defaultShapeBytes(const TerminalCapabilities& caps, const FoundModes& found) {
    if (caps.shapes == CursorShapeControl::decscusr && found.cursorStyle) {
        return cursorStyle(*found.cursorStyle);
    }
    if (!caps.shapeReset.empty()) return caps.shapeReset;
    if (caps.shapes == CursorShapeControl::linuxVt) return std::string(linuxDefaultShape);
    return cursorStyle(0);
}

std::string restoreBytes(const RunChanges& changes, const TerminalCapabilities& caps,
                         const FoundModes& found) {
    std::string out;
    if (changes.colours) out += sgrReset;
    const std::optional<CellPosition>& end = changes.end;
    if (changes.region) {
        // The whole-screen region homes the cursor, so the cursor is placed after it.
        if (end) {
            out += wholeScreenRegion;
            appendCursorPosition(out, end->row, end->column);
        } else {
            // Saved and restored around it (DECSC, DECRC) where the end is not known.
            out +=
                "\x1b"
                "7\x1b[r\x1b"
                "8";
        }
    } else if (end && !changes.atEnd) {
        appendCursorPosition(out, end->row, end->column);
    }
    // An end in the middle of a row (a signal while typing) leaves the cursor at the start of the
    // next one, so that what the shell writes does not run on from the last text.
    if (end && end->column != 1) out += "\r\n";
    if (changes.modes) {
        if (found.autowrap) {
            appendDecMode(out, 7, *found.autowrap);
        } else {
            out += caps.autowrapOn;
        }
        if (!found.cursorKeys || !found.keypad) out += caps.keypadOff;
        if (found.cursorKeys) appendDecMode(out, 1, *found.cursorKeys);
        if (found.keypad) out += *found.keypad ? "\x1b=" : "\x1b>";
    }
    // The visibility before the shape: a show sequence may reset the shape or its blink.
    if (changes.cursorHidden) {
        if (found.cursorVisible) {
            appendDecMode(out, 25, *found.cursorVisible);
        } else {
            out += caps.cursorNormal;
        }
    }
    if (changes.shape && caps.shapes != CursorShapeControl::none) {
        out += defaultShapeBytes(caps, found);
    }
    return out;
}

}  // namespace platform::vt
