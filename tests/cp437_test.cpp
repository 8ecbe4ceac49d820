/*
 * Checks a code page 437 conversion in both directions against a table of its 256 codes, then
 * against glyphs and substitutes written out by hand. The table is read from tab-separated data
 * into rows, and expected UTF-8 is compared as lower-case hex text, so a mismatch prints readable
 * bytes. Code 0 needs care throughout: it shares its blank with code 32, so the way back from
 * Unicode cannot return it.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include "tsv_rows.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace cp437 = platform::cp437;

struct CodeRow {
    int code;
    char32_t unicode;
    std::string utf8Hex;
};

std::vector<CodeRow> readCodePage() {
    std::vector<CodeRow> rows;
    // code, hex, unicode, glyph, utf8_hex, east_asian_width, name
    for (const auto& fields : readTsvRows("cp437.tsv", 5)) {
        // The first two characters of the Unicode field are a prefix and are dropped before the
        // rest is parsed as hex. A field that does not parse makes stoi or stoul throw, which
        // fails the test.
        rows.push_back({std::stoi(fields[0]),
                        static_cast<char32_t>(std::stoul(fields[2].substr(2), nullptr, 16)),
                        fields[4]});
    }
    return rows;
}

std::string hex(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        constexpr char digits[] = "0123456789abcdef";
        // A plain char may be signed, and a byte above 0x7F would then give a negative index. As
        // unsigned, 0xE2 gives 14 and 2, so "e2".
        const auto b = static_cast<unsigned char>(c);
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

TEST(Cp437, tablesMatchTheCodePageData) {
    const std::vector<CodeRow> rows = readCodePage();
    ASSERT_EQ(rows.size(), 256U);
    for (const CodeRow& row : rows) {
        const auto code = static_cast<std::uint8_t>(row.code);
        EXPECT_EQ(cp437::toUnicode(code), row.unicode) << row.code;
        EXPECT_EQ(hex(cp437::toUtf8(code)), row.utf8Hex) << row.code;
        // The way back: every glyph gives its code, except the blank of code 0, which is 32's.
        EXPECT_EQ(cp437::fromUnicode(row.unicode), row.code == 0 ? 32 : row.code) << row.code;
    }
}

TEST(Cp437, glyphsOfControlCodesAndEnds) {
    EXPECT_EQ(cp437::toUtf8(0), " ");
    EXPECT_EQ(cp437::toUtf8(1), "\u263a");
    EXPECT_EQ(cp437::toUtf8(27), "\u2190");
    EXPECT_EQ(cp437::toUtf8(127), "\u2302");
    EXPECT_EQ(cp437::toUtf8(224), "\u03b1");
    EXPECT_EQ(cp437::toUtf8(255), "\u00a0");
}

TEST(Cp437, utf8NeverHoldsAControlByte) {
    for (int code = 0; code < 256; ++code) {
        for (char c : cp437::toUtf8(static_cast<std::uint8_t>(code))) {
            const auto b = static_cast<unsigned char>(c);
            EXPECT_FALSE(b < 0x20 || b == 0x7F) << code;
        }
    }
}

TEST(Cp437, asciiStandInsArePrintable) {
    for (int code = 0; code < 256; ++code) {
        const char c = cp437::asciiStandIn(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(c >= ' ' && c <= '~') << code;
        if (code >= 32 && code < 127) {
            EXPECT_EQ(c, static_cast<char>(code));
        }
    }
    EXPECT_EQ(cp437::asciiStandIn(0), ' ');
    EXPECT_EQ(cp437::asciiStandIn(255), ' ');
    EXPECT_EQ(cp437::asciiStandIn(130), 'e');  // e acute
    EXPECT_EQ(cp437::asciiStandIn(196), '-');  // horizontal line
    EXPECT_EQ(cp437::asciiStandIn(179), '|');  // vertical line
    EXPECT_EQ(cp437::asciiStandIn(218), '+');  // corner
}

TEST(Cp437, roundTripsAndCodePointsWithoutACode) {
    for (int code = 1; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        EXPECT_EQ(cp437::fromUnicode(cp437::toUnicode(c)), c) << code;
    }
    // 0x1B is absent although code 27 has a glyph: that glyph is U+2190, not the control
    // character.
    for (char32_t none : {0x00U, 0x1BU, 0x7FU, 0x80U, 0x9FU, 0xA8U, 0x20ACU, 0xD800U, 0xFFFDU,
                          0xFFFFU, 0x1F600U, 0x10FFFFU, 0x110000U}) {
        EXPECT_FALSE(cp437::fromUnicode(none)) << std::hex << static_cast<unsigned>(none);
    }
}

}  // namespace
