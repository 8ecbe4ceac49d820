#include "platform/vt/sequences.h"

#include <charconv>

#include "platform/cp437.h"

namespace platform::vt {
namespace {

void appendNumber(std::string& out, int n) {
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void appendRgb(std::string& out, int selector, int colour) {
    const std::uint32_t rgb = pc::standardPalette[static_cast<std::size_t>(colour)];
    appendNumber(out, selector);
    out += ";2;";
    appendNumber(out, static_cast<int>((rgb >> 16) & 0xFF));
    out += ';';
    appendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    appendNumber(out, static_cast<int>(rgb & 0xFF));
}

int ansiColour(int colour) {
    return pc::ansiOrder[static_cast<std::size_t>(colour & 7)];
}

void appendForeground(std::string& out, int colour, bool trueColour) {
    if (trueColour) return appendRgb(out, 38, colour);
    appendNumber(out, (colour < 8 ? 30 : 90) + ansiColour(colour));
}

void appendBackground(std::string& out, int colour, bool trueColour) {
    if (trueColour) return appendRgb(out, 48, colour);
    appendNumber(out, 40 + ansiColour(colour));
}

}  // namespace

void appendCursorPosition(std::string& out, int row, int column) {
    out += "\x1b[";
    if (row != 1 || column != 1) appendNumber(out, row);
    if (column != 1) {
        out += ';';
        appendNumber(out, column);
    }
    out += 'H';
}

int cursorPositionLength(int row, int column) {
    std::string cup;
    appendCursorPosition(cup, row, column);
    return static_cast<int>(cup.size());
}

void appendScrollRegion(std::string& out, int top, int bottom) {
    out += "\x1b[";
    appendNumber(out, top);
    out += ';';
    appendNumber(out, bottom);
    out += 'r';
}

void appendDecMode(std::string& out, int mode, bool set) {
    out += "\x1b[?";
    appendNumber(out, mode);
    out += set ? 'h' : 'l';
}

std::string sgrChange(std::optional<pc::Attribute> from, pc::Attribute to, bool trueColour) {
    std::string parameters;
    const auto add = [&parameters](auto&& append) {
        if (!parameters.empty()) parameters += ';';
        append();
    };
    if (!from) {
        // The first colour also clears whatever the shell left set (bold, underline, inverse).
        parameters.push_back('0');
        add([&] { appendForeground(parameters, pc::foregroundOf(to), trueColour); });
        add([&] { appendBackground(parameters, pc::backgroundOf(to), trueColour); });
        if (pc::blinks(to)) add([&] { parameters += '5'; });
    } else {
        if (pc::foregroundOf(*from) != pc::foregroundOf(to)) {
            add([&] { appendForeground(parameters, pc::foregroundOf(to), trueColour); });
        }
        if (pc::backgroundOf(*from) != pc::backgroundOf(to)) {
            add([&] { appendBackground(parameters, pc::backgroundOf(to), trueColour); });
        }
        if (pc::blinks(*from) != pc::blinks(to)) {
            add([&] { parameters += pc::blinks(to) ? "5" : "25"; });
        }
    }
    if (parameters.empty()) return {};
    return "\x1b[" + parameters + "m";
}

std::string cursorStyle(int ps) {
    std::string out = "\x1b[";
    appendNumber(out, ps);
    out += " q";
    return out;
}

void appendGlyph(std::string& out, std::uint8_t code, bool utf8) {
    if (utf8) {
        out += cp437::toUtf8(code);
    } else {
        out.push_back(cp437::asciiStandIn(code));
    }
}

}  // namespace platform::vt
