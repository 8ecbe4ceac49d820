#pragma once
// What the display knows of a terminal beyond its size.

#include <cstdint>
#include <string>

#include "platform/vt/sequences.h"

namespace platform {

// How the terminal shows the cursor's shape.
enum class CursorShapeControl : std::uint8_t {
    none,      // the terminal has no shapes: the cursor keeps its own
    decscusr,  // CSI Ps SP q
    linuxVt,   // the Linux console's CSI ? Ps c
    // DECSCUSR where the terminal tells its cursor style when asked at start, else none: a
    // terminal of the xterm family whose entry does not say that it has the shapes.
    askTerminal,
};

// The terminal's capabilities: which of the sequences the display uses exist, and the strings of
// those without parameters. The host fills it from its terminal database where it has one;
// builtIn() is the table for terminals without an entry and for hosts without a database.
// Sequences with parameters are always sent in their ECMA-48 form (CSI r ; c H, CSI t ; b r,
// CSI Ps SP q); a flag tells whether the terminal has it. The 16 colours are always sent as SGR
// 30-37, 90-97 and 40-47, whatever number of colours an entry claims.
struct TerminalCapabilities {
    bool cursorAddressing = true;       // cup: without it the screen cannot be drawn
    bool scrollRegion = true;           // csr: without it a scroll draws the rows again
    bool backgroundColourErase = true;  // bce: erasing and scrolling fill with the current colour
    CursorShapeControl shapes = CursorShapeControl::none;  // Ss, or the Linux console's own
    std::string cursorInvisible{vt::cursorInvisible};      // civis
    std::string cursorNormal{vt::cursorNormal};            // cnorm
    std::string shapeReset;                    // Se: the terminal's own cursor shape again
    std::string keypadOn{vt::keypadTransmit};  // smkx: cursor keys and keypad in application mode
    std::string keypadOff{vt::keypadLocal};    // rmkx
    std::string autowrapOff{vt::autowrapOff};  // rmam
    std::string autowrapOn{vt::autowrapOn};    // smam

    // The built-in table, by patterns of TERM (null counts as unset).
    static TerminalCapabilities builtIn(const char* term);
};

// What the display knows of the terminal beyond its size, from the environment.
struct TerminalTraits {
    bool utf8 = false;          // glyphs as UTF-8, else ASCII stand-ins
    bool trueColour = false;    // 24-bit SGR colours with the standard palette's values
    bool linuxConsole = false;  // TERM=linux: its keypad sends its own SS3 forms
    TerminalCapabilities capabilities;

    // From TERM, COLORTERM and the locale (LC_ALL, LC_CTYPE, LANG), with the built-in
    // capabilities; null values count as unset.
    static TerminalTraits fromEnvironment(const char* term, const char* colorTerm,
                                          bool localeIsUtf8);
};

}  // namespace platform
