#include "platform/vt/key_decoder.h"

#include <algorithm>
#include <string_view>

#include "platform/cp437.h"
#include "platform/pc_keyboard.h"
#include "platform/pc_keys.h"
#include "platform/vt/key_sequences.h"

namespace platform {

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::uint8_t del = 0x7F;

bool isFinal(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}
bool isIntermediate(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
bool isParameter(std::uint8_t byte) {
    return byte >= 0x30 && byte <= 0x3F;
}

// The modifier bits of an xterm modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta,
// which is taken as Alt). Empty when the value is none of those.
bool modifierBits(unsigned parameter, std::uint8_t& bits) {
    if (parameter < 1 || parameter > 16) return false;
    const unsigned value = parameter - 1;
    bits = static_cast<std::uint8_t>((value & 7U) | ((value & 8U) ? modifier::alt : 0U));
    return true;
}

// rxvt marks the modifiers of the editing keypad and function keys by the final byte that
// stands in place of ~.
std::uint8_t rxvtModifiers(char final) {
    switch (final) {
        case '^':
            return modifier::ctrl;
        case '$':
            return modifier::shift;
        case '@':
            return modifier::ctrl | modifier::shift;
        default:
            return 0;
    }
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, std::vector<TerminalInput>& out) {
    switch (state) {
        case State::ground:
            ground(byte, out);
            break;
        case State::escape:
            escape(byte, out);
            break;
        case State::csi:
        case State::ss3:
            controlSequence(byte, out);
            break;
        case State::linuxFunction:
            linuxFunction(byte, out);
            break;
        case State::utf8:
            utf8(byte, out);
            break;
        case State::dcs:
        case State::dcsEscape:
            deviceControl(byte, out);
            break;
    }
}

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::vector<TerminalInput>& out) {
    for (std::uint8_t byte : bytes) feed(byte, out);
}

void KeyDecoder::pause(std::vector<TerminalInput>& out) {
    if (state == State::escape) emitKey(KeyPress::typed(pc::escCharacter), out);
    state = State::ground;
}

void KeyDecoder::emitKey(KeyPress key, std::vector<TerminalInput>& out) {
    TerminalInput input;
    input.key = key;
    out.push_back(input);
}

void KeyDecoder::ground(std::uint8_t byte, std::vector<TerminalInput>& out) {
    if (byte == esc) {
        state = State::escape;
    } else if (byte == 0) {
        emitKey(KeyPress::extendedKey(pc::ctrl2), out);
    } else if (byte == del) {
        emitKey(KeyPress::typed(pc::backspaceCharacter), out);
    } else if (byte < 0x80) {
        emitKey(KeyPress::typed(byte), out);  // controls (8 included) and printable ASCII
    } else if (!utf8On) {
        emitKey(KeyPress::typed(byte), out);
    } else {
        startUtf8(byte, false);
    }
}

void KeyDecoder::escape(std::uint8_t byte, std::vector<TerminalInput>& out) {
    if (byte == esc) {
        emitKey(KeyPress::typed(pc::escCharacter), out);  // and stay: the second ESC starts afresh
    } else if (byte == '[') {
        startSequence(State::csi);
    } else if (byte == 'O') {
        startSequence(State::ss3);
    } else if (byte == 'P' && reportsExpected) {
        state = State::dcs;
        dcsLength = 0;
        dcsOverflow = false;
    } else if (byte >= ' ' && byte <= '~') {
        state = State::ground;
        emitKey(altKey(byte), out);
    } else if (byte == del || byte == '\b') {
        state = State::ground;
        emitKey(KeyPress::extendedKey(pc::altBackspace), out);
    } else if (byte == '\r') {
        state = State::ground;
        emitKey(KeyPress::extendedKey(pc::altEnter), out);
    } else if (byte == '\t') {
        state = State::ground;
        emitKey(KeyPress::extendedKey(pc::backTab), out);
    } else if (byte < 0x80) {
        emitKey(KeyPress::typed(pc::escCharacter), out);
        state = State::ground;
        ground(byte, out);
    } else if (!utf8On) {
        state = State::ground;
    } else {
        startUtf8(byte, true);
    }
}

void KeyDecoder::startSequence(State sequence) {
    state = sequence;
    parameters[0] = parameters[1] = 0;
    parameterCount = 0;
    privateMarker = 0;
    lastWasDigit = false;
    hasIntermediate = false;
    intermediate = 0;
    malformed = false;
    started = false;
}

void KeyDecoder::controlSequence(std::uint8_t byte, std::vector<TerminalInput>& out) {
    const bool first = !started;
    started = true;
    if (first && state == State::csi && byte == '[') {
        state = State::linuxFunction;
        return;
    }
    if (isParameter(byte)) {
        if (hasIntermediate) malformed = true;
        if (byte >= '<') {
            if (first) {
                privateMarker = static_cast<char>(byte);
            } else {
                malformed = true;
            }
            lastWasDigit = false;
            return;
        }
        if (byte == ':') malformed = true;  // sub-parameters: no key uses them
        if (parameterCount == 0) parameterCount = 1;
        if (byte == ';' || byte == ':') {
            if (parameterCount < 255) ++parameterCount;
            lastWasDigit = false;
            return;
        }
        if (parameterCount <= 2) {
            std::uint16_t& p = parameters[parameterCount - 1];
            p = static_cast<std::uint16_t>(
                std::min<unsigned>(p * 10U + (byte - '0'), maxParameter));
        }
        lastWasDigit = true;
        return;
    }
    if (state == State::csi && byte == '$' && lastWasDigit && !hasIntermediate &&
        privateMarker == 0) {
        finishCsi('$', out);  // rxvt's Shift with a key of the editing keypad: CSI n $
        return;
    }
    if (isIntermediate(byte)) {
        hasIntermediate = true;
        intermediate = static_cast<char>(byte);
        lastWasDigit = false;
        return;
    }
    if (isFinal(byte)) {
        if (state == State::csi) {
            finishCsi(static_cast<char>(byte), out);
        } else {
            finishSs3(static_cast<char>(byte), out);
        }
        return;
    }
    // A control byte, DEL or a byte above 127 cannot be part of the sequence: the sequence is
    // dropped and the byte decoded on its own.
    state = State::ground;
    ground(byte, out);
}

void KeyDecoder::finishCsi(char final, std::vector<TerminalInput>& out) {
    state = State::ground;
    if (reportsExpected && !hasIntermediate && !malformed &&
        (privateMarker == 0 || privateMarker == '?')) {
        if (final == 'R') {
            TerminalInput report;
            report.kind = TerminalInput::Kind::cursorReport;
            report.row = std::max<int>(parameters[0], 1);  // an omitted parameter means 1
            report.column = std::max<int>(parameters[1], 1);
            out.push_back(report);
            return;
        }
        if (final == 'c' && privateMarker == '?') {
            TerminalInput answer;
            answer.kind = TerminalInput::Kind::deviceAttributes;
            out.push_back(answer);
            return;
        }
    }
    if (reportsExpected && privateMarker == '?' && intermediate == '$' && final == 'y' &&
        !malformed && parameterCount == 2) {
        TerminalInput report;
        report.kind = TerminalInput::Kind::modeReport;
        report.mode = parameters[0];
        report.value = parameters[1];
        out.push_back(report);
        return;
    }
    if (privateMarker != 0 || hasIntermediate || malformed || parameterCount > 2) return;
    std::uint8_t modifiers = 0;
    if (parameterCount == 2 && !modifierBits(parameters[1], modifiers)) return;
    const unsigned number = parameters[0];
    if (const std::uint8_t implied = rxvtModifiers(final); number != 0 && implied != 0) {
        final = '~';
        modifiers |= implied;
    }
    if (const KeySequence* row = findKeySequence(Introducer::csi, number, final, linuxKeypadOn)) {
        emitKey(pc::withModifiers(row->key, row->modifiers | modifiers), out);
    }
}

void KeyDecoder::finishSs3(char final, std::vector<TerminalInput>& out) {
    state = State::ground;
    if (privateMarker != 0 || hasIntermediate || malformed || parameterCount > 2) return;
    // The only parameter of SS3 is a modifier: SS3 5P (konsole) or SS3 1;5P (GNOME).
    std::uint8_t modifiers = 0;
    if (parameterCount == 2 && parameters[0] > 1) return;
    if (parameterCount > 0 && !modifierBits(parameters[parameterCount - 1], modifiers)) return;
    if (const KeySequence* row = findKeySequence(Introducer::ss3, 0, final, linuxKeypadOn)) {
        emitKey(pc::withModifiers(row->key, row->modifiers | modifiers), out);
    }
}

void KeyDecoder::linuxFunction(std::uint8_t byte, std::vector<TerminalInput>& out) {
    state = State::ground;
    if (byte < ' ' || byte > '~') {
        ground(byte, out);
        return;
    }
    const char final = static_cast<char>(byte);
    if (const KeySequence* row =
            findKeySequence(Introducer::linuxFunction, 0, final, linuxKeypadOn)) {
        emitKey(row->key, out);
    }
}

// A device control string ends with ST (ESC \\ or the 8-bit 0x9C); a CAN or SUB byte cancels it.
void KeyDecoder::deviceControl(std::uint8_t byte, std::vector<TerminalInput>& out) {
    if (state == State::dcsEscape) {
        if (byte == '\\') {
            state = State::ground;
            finishDcs(out);
            return;
        }
        // Any other escape ends the string unfinished and starts afresh.
        state = State::escape;
        escape(byte, out);
        return;
    }
    if (byte == esc) {
        state = State::dcsEscape;
    } else if (byte == 0x9C) {
        state = State::ground;
        finishDcs(out);
    } else if (byte == 0x18 || byte == 0x1A) {
        state = State::ground;
    } else if (dcsLength < maxDcs) {
        dcsBytes[dcsLength++] = static_cast<char>(byte);
    } else {
        dcsOverflow = true;
    }
}

// DECRPSS: a digit (1 valid, 0 not; some terminals swap them, so the text decides), "$r", then
// the setting as a control sequence would carry it: the cursor style's is "Ps SP q".
void KeyDecoder::finishDcs(std::vector<TerminalInput>& out) {
    if (dcsOverflow) return;
    const std::string_view text(dcsBytes, dcsLength);
    if (text.size() < 6 || (text[0] != '0' && text[0] != '1') || text.substr(1, 2) != "$r" ||
        text.substr(text.size() - 2) != " q") {
        return;
    }
    const std::string_view digits = text.substr(3, text.size() - 5);
    if (digits.empty() || digits.size() > 2) return;
    int style = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return;
        style = style * 10 + (c - '0');
    }
    TerminalInput report;
    report.kind = TerminalInput::Kind::styleReport;
    report.style = style;
    out.push_back(report);
}

void KeyDecoder::startUtf8(std::uint8_t lead, bool drop) {
    // Lead bytes and the range of the byte after them, so that overlong forms, surrogates and
    // code points above U+10FFFF are refused at the first byte that shows it.
    nextLow = 0x80;
    nextHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuationBytes = 1;
        codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuationBytes = 2;
        codePoint = lead & 0x0FU;
        if (lead == 0xE0) nextLow = 0xA0;
        if (lead == 0xED) nextHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuationBytes = 3;
        codePoint = lead & 0x07U;
        if (lead == 0xF0) nextLow = 0x90;
        if (lead == 0xF4) nextHigh = 0x8F;
    } else {
        state = State::ground;  // a stray continuation byte or an invalid lead: dropped
        return;
    }
    dropCharacter = drop;
    state = State::utf8;
}

// The glyphs of codes below 32 share their codes with control keys. Those that the line editor
// types as characters (1, 4, 15 to 17, 19, 22 to 26) are typed; the others would act as editing
// keys (a pasted heart would end the run as Ctrl-C) and are dropped. The console's key table
// decides which codes type; a test of the two together keeps this list in step with it.
bool KeyDecoder::typableGlyph(std::uint8_t code) {
    if (code >= 32) return true;
    constexpr std::uint32_t typedControls = (1U << 1) | (1U << 4) | (1U << 15) | (1U << 16) |
                                            (1U << 17) | (1U << 19) | (1U << 22) | (1U << 23) |
                                            (1U << 24) | (1U << 25) | (1U << 26);
    return ((typedControls >> code) & 1U) != 0;
}

void KeyDecoder::utf8(std::uint8_t byte, std::vector<TerminalInput>& out) {
    if (byte < nextLow || byte > nextHigh) {
        state = State::ground;  // the character is cut short: dropped, and the byte starts afresh
        ground(byte, out);
        return;
    }
    codePoint = (codePoint << 6) | (byte & 0x3FU);
    nextLow = 0x80;
    nextHigh = 0xBF;
    if (--continuationBytes > 0) return;
    state = State::ground;
    if (dropCharacter) return;
    const auto code = cp437::fromUnicode(codePoint);
    if (code && typableGlyph(*code)) emitKey(KeyPress::typed(*code), out);
}

}  // namespace platform
