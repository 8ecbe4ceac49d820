#pragma once
// Turns the bytes a terminal sends for key presses into PC key presses.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/keyboard.h"

namespace platform {

struct TerminalInput {
    enum class Kind : std::uint8_t {
        key,
        cursorReport,
        deviceAttributes,
        modeReport,   // DECRPM: CSI ? mode ; value $ y
        styleReport,  // DECRPSS of DECSCUSR: DCS Ps $ r style SP q ST
    };
    Kind kind = Kind::key;
    KeyPress key{};           // Kind::key
    int row = 0, column = 0;  // Kind::cursorReport; each 1..9999
    int mode = 0, value = 0;  // Kind::modeReport: 1 set, 2 reset, 3 and 4 permanently so, 0 unknown
    int style = 0;            // Kind::styleReport: the Ps of DECSCUSR
};

// A state machine over the terminal's bytes, without a clock. What it gives:
// - Escape sequences by the rows of keySequences(): the cursor block, F1 to F12, Shift-Tab and
//   the application keypad, in every form the terminals send, with the modifiers of their
//   parameters; unknown complete sequences are swallowed whole.
// - Printable ASCII as itself; control bytes 1 to 31 as their characters (Enter CR is 13, LF
//   stays 10, Ctrl-C is 3); Backspace 127 and 8 both as 8; byte 0 (Ctrl-2, Ctrl-Space) as the
//   extended code 3.
// - UTF-8 characters (utf8Input) as their code page 437 codes (alpha is 224). A character that
//   the code page shows only as the glyph of a control code (the heart of code 3, the section
//   sign of code 21) is dropped: typed, it would act as Ctrl-C or Ctrl-U. Characters without a
//   code, and invalid UTF-8, are dropped; the byte that breaks a sequence starts afresh.
// - ESC and a printable byte other than [ and O: Alt with that key (altKey()). ESC DEL and ESC
//   BS are Alt-Backspace (14), ESC CR Alt-Enter (28), ESC TAB Shift-Tab (the Linux console's).
//   ESC ESC is the Esc key and a new start. ESC and another control byte is the Esc key, then
//   that byte: a Ctrl-C typed after Esc must stay a break. ESC and a UTF-8 character (Alt with
//   it) is dropped whole.
// - A byte that cannot continue an unfinished sequence (a control byte, a byte above 127) drops
//   what was gathered and is decoded afresh, so no valid key after it is lost.
class KeyDecoder {
public:
    // Decodes one byte; what it completes is appended to out, in order.
    void feed(std::uint8_t byte, std::vector<TerminalInput>& out);
    void feed(std::span<const std::uint8_t> bytes, std::vector<TerminalInput>& out);
    // No byte came within the Esc timeout (about 50 ms, the caller's clock): a lone ESC becomes
    // the Esc key (character 27); an unfinished sequence is dropped whole (ESC [ and ESC O too).
    void pause(std::vector<TerminalInput>& out);
    // Whether bytes of an unfinished sequence are held (the caller then waits only the Esc
    // timeout).
    bool pending() const { return state != State::ground; }
    // While on, CSI row;col R is a cursor-position report, CSI ? ... c a device-attributes
    // answer, CSI ? mode ; value $ y a mode report and DCS ... ST a status report (of which only
    // the cursor style's is given); while off, those bytes are keys (CSI 1;5R is Ctrl-F3, ESC P
    // is Alt-P) or are dropped.
    void expectReports(bool on) { reportsExpected = on; }
    // While on, the keypad's SS3 l Q R S are the Linux console's + / * - rather than the comma
    // and F2 to F4 of other terminals. Off at start.
    void linuxKeypad(bool on) { linuxKeypadOn = on; }
    // While on (at start), bytes above 127 are UTF-8; while off (a locale that is not UTF-8),
    // each of them is the code of a typed character, 128 to 255. ESC and such a byte (Alt with
    // it) is dropped whole either way.
    void utf8Input(bool on) { utf8On = on; }

private:
    enum class State : std::uint8_t {
        ground,         // between keys
        escape,         // after ESC
        csi,            // after ESC [, gathering parameters up to the final byte
        ss3,            // after ESC O, likewise
        linuxFunction,  // after ESC [ [
        utf8,           // inside a UTF-8 character
        dcs,            // after ESC P while reports are expected, up to ST
        dcsEscape,      // after ESC inside it
    };

    void ground(std::uint8_t byte, std::vector<TerminalInput>& out);
    void escape(std::uint8_t byte, std::vector<TerminalInput>& out);
    void controlSequence(std::uint8_t byte, std::vector<TerminalInput>& out);
    void linuxFunction(std::uint8_t byte, std::vector<TerminalInput>& out);
    void utf8(std::uint8_t byte, std::vector<TerminalInput>& out);
    void deviceControl(std::uint8_t byte, std::vector<TerminalInput>& out);
    void finishDcs(std::vector<TerminalInput>& out);
    static bool typableGlyph(std::uint8_t code);
    void startSequence(State sequence);
    void startUtf8(std::uint8_t lead, bool drop);
    void finishCsi(char final, std::vector<TerminalInput>& out);
    void finishSs3(char final, std::vector<TerminalInput>& out);
    void emitKey(KeyPress key, std::vector<TerminalInput>& out);

    State state = State::ground;
    bool reportsExpected = false;
    bool linuxKeypadOn = false;
    bool utf8On = true;

    // The control sequence being gathered (CSI and SS3).
    static constexpr std::uint16_t maxParameter = 9999;  // larger values saturate
    std::uint16_t parameters[2] = {0, 0};  // the first two; further ones are only counted
    std::uint8_t parameterCount = 0;       // 0 when no parameter byte came, saturating at 255
    char privateMarker = 0;                // < = > ? before the parameters
    bool lastWasDigit = false;
    bool hasIntermediate = false;
    char intermediate = 0;  // the last intermediate byte
    // A sub-parameter, a misplaced marker, or a parameter after an intermediate.
    bool malformed = false;
    bool started = false;  // whether any byte followed the introducer

    // The device control string being gathered; longer ones are dropped.
    static constexpr std::size_t maxDcs = 32;
    char dcsBytes[maxDcs] = {};
    std::uint8_t dcsLength = 0;
    bool dcsOverflow = false;

    // The UTF-8 character being gathered.
    char32_t codePoint = 0;
    std::uint8_t continuationBytes = 0;  // still to come
    std::uint8_t nextLow = 0x80, nextHigh = 0xBF;
    bool dropCharacter = false;  // the character came with Alt
};

}  // namespace platform
