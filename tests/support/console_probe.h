#pragma once
// What the console keeps inside and no drawing or byte shows: the text window of the screen and
// the line the editor holds. For the invariants of the fuzz targets and the few tests that need
// them; the screen and the editor name this probe their friend.

#include <cstddef>

#include "console/line_editor.h"
#include "console/text_screen.h"

namespace console {

struct TestProbe {
    // The rows of the text window, inclusive.
    static int windowTop(const TextScreen& screen) { return screen.windowTop; }
    static int windowBottom(const TextScreen& screen) { return screen.windowBottom; }

    // The bytes of the line typed so far, and the editor's cursor in it (0 to the length).
    static std::size_t lineLength(const LineEditor& editor) { return editor.length; }
    static std::size_t lineCursor(const LineEditor& editor) { return editor.cursor; }
};

}  // namespace console
