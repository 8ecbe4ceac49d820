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

RestoreParts restoreParts(const RunChanges& changes, const TerminalCapabilities& caps,
                          const FoundModes& found) {
    RestoreParts parts;
    if (changes.colours) parts.beforeCursor += sgrReset;
    parts.region = changes.region;
    std::string& out = parts.afterCursor;
    if (changes.modes) {
        if (found.autowrap) {
            appendDecMode(out, 7, *found.autowrap);
        } else {
            out += caps.autowrapOn;
        }
        if (!found.cursorKeys || !found.keypad) out += caps.keypadOff;
        if (found.cursorKeys) appendDecMode(out, 1, *found.cursorKeys);
        if (found.keypad) out += *found.keypad ? keypadApplication : keypadNumeric;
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
    return parts;
}

std::string restoreBytes(const RestoreParts& parts, std::optional<CellPosition> end, bool atEnd) {
    std::string out = parts.beforeCursor;
    if (parts.region) {
        // The whole-screen region homes the cursor, so the cursor is placed after it; where the
        // end is not known, it is saved and restored around it.
        if (end) {
            out += wholeScreenRegion;
            appendCursorPosition(out, end->row, end->column);
        } else {
            out += wholeScreenRegionKeepingCursor;
        }
    } else if (end && !atEnd) {
        appendCursorPosition(out, end->row, end->column);
    }
    // An end in the middle of a row (a signal while typing) leaves the cursor at the start of the
    // next one, so that what the shell writes does not run on from the last text.
    if (end && end->column != 1) out += "\r\n";
    out += parts.afterCursor;
    return out;
}

const RestoreParts& RestoreCache::parts(const RunChanges& changes, const TerminalCapabilities& caps,
                                        const FoundModes& found) {
    if (builtFor != changes) {
        built = restoreParts(changes, caps, found);
        builtFor = changes;
        ++builds_;
    }
    return built;
}

}  // namespace platform::vt
