#pragma once
// What the display knows of a terminal beyond its size.

#include <cstdint>

namespace platform {

// How the terminal shows the cursor's shape.
enum class CursorShapeControl : std::uint8_t {
    none,      // the terminal has no shapes: the cursor keeps its own
    decscusr,  // CSI Ps SP q
    linuxVt,   // the Linux console's CSI ? Ps c
};

// What the display knows of the terminal beyond its size, from the environment.
struct TerminalTraits {
    bool utf8 = false;                  // glyphs as UTF-8, else ASCII stand-ins
    bool trueColour = false;            // 24-bit SGR colours with the standard palette's values
    bool backgroundColourErase = true;  // erasing and scrolling fill with the current background
    CursorShapeControl shapes = CursorShapeControl::none;
    bool linuxConsole = false;  // TERM=linux: its keypad sends its own SS3 forms

    // From TERM, COLORTERM and the locale (LC_ALL, LC_CTYPE, LANG); null values count as unset.
    static TerminalTraits fromEnvironment(const char* term, const char* colorTerm,
                                          bool localeIsUtf8);
};

}  // namespace platform
