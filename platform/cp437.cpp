#include "platform/cp437.h"

#include <algorithm>
#include <array>

namespace platform::cp437 {

namespace {

// Generated once from the code page's table (tests/data/cp437.tsv, which cp437_test reads back);
// the stand-ins were chosen by hand: box drawing as + - | =, letters without their accents.
constexpr std::array<char16_t, 256> unicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 40
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 72
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 88
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 120
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};
// Indexed by the code itself, like the table above, so an entry's place is its meaning: code 1
// gives 'o' and code 219 gives '#'.
constexpr std::array<char, 256> standIn = {
    ' ', 'o', 'o', 'v', '+', '+', '+', '*',  '*', 'o', 'o', 'm', 'f',  'd', 'd', '*',  // 0
    '>', '<', '|', '!', 'P', 'S', '_', '|',  '^', 'v', '>', '<', 'L',  '-', '^', 'v',  // 16
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',',  '-', '.', '/',  // 32
    '0', '1', '2', '3', '4', '5', '6', '7',  '8', '9', ':', ';', '<',  '=', '>', '?',  // 48
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H', 'I', 'J', 'K', 'L',  'M', 'N', 'O',  // 64
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W',  'X', 'Y', 'Z', '[', '\\', ']', '^', '_',  // 80
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g',  'h', 'i', 'j', 'k', 'l',  'm', 'n', 'o',  // 96
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w',  'x', 'y', 'z', '{', '|',  '}', '~', '^',  // 112
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c',  'e', 'e', 'e', 'i', 'i',  'i', 'A', 'A',  // 128
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u',  'y', 'O', 'U', 'c', 'L',  'Y', 'P', 'f',  // 144
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o',  '?', '-', '-', '?', '?',  '!', '<', '>',  // 160
    '#', '#', '#', '|', '+', '+', '+', '+',  '+', '+', '|', '+', '+',  '+', '+', '+',  // 176
    '+', '+', '+', '+', '-', '+', '+', '+',  '+', '+', '+', '+', '+',  '=', '+', '+',  // 192
    '+', '+', '+', '+', '+', '+', '+', '+',  '+', '+', '+', '#', '#',  '#', '#', '#',  // 208
    'a', 'B', 'G', 'p', 'S', 's', 'u', 't',  'F', 'T', 'O', 'd', '8',  'f', 'e', 'n',  // 224
    '=', '+', '>', '<', '(', ')', '/', '~',  'o', '.', '.', 'v', 'n',  '2', '#', ' ',  // 240
};

// UTF-8 forms of the glyphs; every glyph lies in the Basic Multilingual Plane.
struct Utf8 {
    // Three bytes hold any code point up to U+FFFF. Bytes past length stay zero and are not part
    // of the glyph.
    std::array<char, 3> bytes{};
    std::uint8_t length = 0;
};

// The lead byte tells the length and each later byte carries six bits. U+00C7 takes two bytes, C3
// 87; U+263A takes three: 0x263A >> 12 is 2, giving E2, then the middle six bits give 98 and the
// low six give BA. There is no four-byte form, so c must not exceed U+FFFF.
constexpr Utf8 encode(char32_t c) {
    Utf8 u;
    if (c < 0x80) {
        u.bytes[0] = static_cast<char>(c);
        u.length = 1;
    } else if (c < 0x800) {
        u.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        u.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        u.length = 2;
    } else {
        u.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        u.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        u.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        u.length = 3;
    }
    return u;
}

// Encoding all the codes beforehand gives toUtf8 constant storage to point into.
constexpr std::array<Utf8, 256> utf8 = [] {
    std::array<Utf8, 256> table{};
    for (std::size_t code = 0; code < table.size(); ++code) table[code] = encode(unicode[code]);
    return table;
}();

// The glyphs above U+007F with their codes, sorted by code point for a binary search.
struct Reverse {
    char16_t codePoint;
    std::uint8_t code;
};

// Must equal the number of codes the loop below lets through. With a smaller count the loop would
// write past the table, which stops compilation; with a larger one, zeroed entries would be left
// and sorted to the front.
constexpr std::size_t reverseCount = 31 + 1 + 128;  // codes 1..31, 127 and 128..255

constexpr std::array<Reverse, reverseCount> reverse = [] {
    std::array<Reverse, reverseCount> table{};
    std::size_t n = 0;
    for (unsigned code = 1; code < 256; ++code) {
        // Codes 32 to 126 are their own code points and fromUnicode answers them without the
        // table. Code 0 is left out by starting at 1, since its glyph, the blank, belongs to code
        // 32 on the way back.
        if (code >= 32 && code < 127) continue;
        table[n++] = {unicode[code], static_cast<std::uint8_t>(code)};
    }
    // Sorting parts the entries from code order, which is why each carries its code: the first is
    // U+00A0 with code 255, the next U+00A1 with code 173.
    std::sort(table.begin(), table.end(),
              [](Reverse a, Reverse b) { return a.codePoint < b.codePoint; });
    return table;
}();

// After the sort equal code points would be neighbours, so comparing adjacent entries is enough.
// With a duplicate, the search would return one of the two codes and never the other.
static_assert(std::adjacent_find(reverse.begin(), reverse.end(),
                                 [](Reverse a, Reverse b) { return a.codePoint == b.codePoint; }) ==
                  reverse.end(),
              "two codes with one glyph");

}  // namespace

// An 8-bit code cannot index past the 256 entries, so the lookups need no range check.
char32_t toUnicode(std::uint8_t code) {
    return unicode[code];
}

std::string_view toUtf8(std::uint8_t code) {
    const Utf8& u = utf8[code];
    // The view points into the constant table and stays valid for the whole run. Use its length: a
    // three-byte glyph has no terminating zero after it.
    return {u.bytes.data(), u.length};
}

char asciiStandIn(std::uint8_t code) {
    return standIn[code];
}

std::optional<std::uint8_t> fromUnicode(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
    if (codePoint > 0xFFFF) return std::nullopt;
    const auto found =
        std::lower_bound(reverse.begin(), reverse.end(), codePoint,
                         [](Reverse entry, char32_t wanted) { return entry.codePoint < wanted; });
    // The search stops at the first entry not below the wanted one, which need not be equal.
    // U+00C4 is found and gives 142; U+00C0 also stops at U+00C4, differs from it and gives
    // nothing. A code point above the last entry reaches the end, which must be tested before the
    // entry is read.
    if (found == reverse.end() || found->codePoint != codePoint) return std::nullopt;
    return found->code;
}

}  // namespace platform::cp437
