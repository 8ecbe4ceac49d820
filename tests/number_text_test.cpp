/*
 * Tests the decimal text of single-precision values in two ways: against tables of expected
 * strings, and against the big-integer reference over large sets of bit patterns. The same tables
 * are also run through the reference, which ties both implementations to fixed strings before one
 * is used to judge the other. Two smaller tests look at the steps behind the text, the extraction
 * of the digits and the choice between fixed and exponent layout. The pattern sets are built as
 * raw 32-bit integers and turned into floats only when checked, so a failure can name the exact
 * pattern.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/numbers/number_text.h"
#include "number_text_reference.h"

namespace {

using console::formatSingle;

constexpr float largest = std::numeric_limits<float>::max();
// Bit pattern 1, the least value above zero.
constexpr float smallest = std::numeric_limits<float>::denorm_min();

std::string hex(std::uint32_t bits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", bits);
    return text;
}

struct TextCase {
    const char* name;
    float value;
    const char* text;
};

// What the number text of a printed value looks like, for values written in decimal and first
// converted to single precision.
const TextCase exampleTable[] = {
    {"zero", 0.0f, " 0"},
    {"negative zero", -0.0f, " 0"},
    {"one", 1.0f, " 1"},
    {"minus one", -1.0f, "-1"},
    {"a half", 0.5f, " .5"},
    {"a third", static_cast<float>(1.0 / 3.0), " .3333333"},
    {"two thirds", static_cast<float>(2.0 / 3.0), " .6666667"},
    {"minus 2.75", -2.75f, "-2.75"},
    {"12.3456789", 12.3456789f, " 12.34568"},
    {"59.999", 59.999f, " 59.999"},
    {"59.99994", 59.99994f, " 59.99994"},
    {"59.999996 carries to 60", 59.999996f, " 60"},
    {"100", 100.0f, " 100"},
    {"eight digits whole", 1.2345678e7f, " 1.234568E+07"},
    {"ten million", 1e7f, " 1E+07"},
    {"0.01", 0.01f, " .01"},
    {"0.00001", 0.00001f, " .00001"},
    {"0.0000001", 0.0000001f, " .0000001"},
    {"0.00000001", 0.00000001f, " 1E-08"},
    {"seven digits ending eight places behind the point", 0.01234567f, " 1.234567E-02"},
    {"3.4E38", 3.4e38f, " 3.4E+38"},
    {"largest finite single", largest, " 3.402823E+38"},
    {"smallest positive single", smallest, " 1.401298E-45"},
};

// The edges of the layout rules and of the two roundings.
const TextCase boundaryTable[] = {
    {"seven-digit whole number", 1234567.0f, " 1234567"},
    {"largest seven-digit whole number", 9999999.0f, " 9999999"},
    {"9999999.5 is the single 10^7", 9999999.5f, " 1E+07"},
    {"eight digits rounding back to one", 10000001.0f, " 1E+07"},
    {"a million", 1e6f, " 1000000"},
    {"ten thousand", 1e4f, " 10000"},
    {"a tenth", 0.1f, " .1"},
    {"seven places behind the point", 0.1234567f, " .1234567"},
    {"last digit seven places behind, point first", 0.0123456f, " .0123456"},
    {"last digit eight places behind", 1.5e-7f, " 1.5E-07"},
    {"a whole part and seven digits", 1234.567f, " 1234.567"},
    {"eighth digit 5 rounds up", 1.0000006f, " 1.000001"},
    {"10^11 is just below it and carries through every digit", 1e11f, " 1E+11"},
    {"eighth digit below 5", 999999.94f, " 999999.9"},
    {"the exponent 38", 1e38f, " 1E+38"},
    {"a hundred million", 1e8f, " 1E+08"},
    {"largest subnormal", std::bit_cast<float>(0x007FFFFFu), " 1.175494E-38"},
    {"smallest normal", std::numeric_limits<float>::min(), " 1.175494E-38"},
    {"a subnormal", 1e-44f, " 9.809089E-45"},
    {"minus a half", -0.5f, "-.5"},
    {"minus ten billion", -1e10f, "-1E+10"},
    {"minus largest", -largest, "-3.402823E+38"},
    {"minus smallest", -smallest, "-1.401298E-45"},
    {"minus 0.0000001", -1e-7f, "-.0000001"},
    {"infinity", std::numeric_limits<float>::infinity(), " 1.#INF"},
    {"minus infinity", -std::numeric_limits<float>::infinity(), "-1.#INF"},
    {"default not-a-number of the unit", std::bit_cast<float>(0xFFC00000u), "-1.#IND"},
    {"positive quiet not-a-number", std::bit_cast<float>(0x7FC00000u), " 1.#NAN"},
    {"signalling not-a-number", std::bit_cast<float>(0x7F800001u), " 1.#NAN"},
    {"not-a-number with a payload", std::bit_cast<float>(0xFFC00001u), "-1.#NAN"},
};

// Runs each row through both forms of formatSingle, the one that returns the text and the one that
// fills a caller's buffer and returns the length, so the two cannot drift apart unnoticed. The
// row's name is added to a failure message because the value alone may not show which edge was
// meant.
void checkTable(const TextCase* begin, const TextCase* end) {
    for (const TextCase* c = begin; c != end; ++c) {
        EXPECT_EQ(formatSingle(c->value), c->text) << c->name;
        char buffer[console::maxNumberText];
        const std::size_t length = formatSingle(c->value, buffer);
        // The string is built from the returned length, so the check doesn't depend on a
        // terminator in the buffer.
        EXPECT_EQ(std::string(buffer, length), c->text) << c->name;
    }
}

TEST(NumberText, everyRowOfTheExampleTable) {
    checkTable(std::begin(exampleTable), std::end(exampleTable));
}

TEST(NumberText, layoutAndRoundingBoundaries) {
    checkTable(std::begin(boundaryTable), std::end(boundaryTable));
}

// The reference is checked against the same tables, so a fault shared by both would show here.
TEST(NumberText, referenceAgreesWithTheTables) {
    for (const TextCase& c : exampleTable)
        EXPECT_EQ(reference::numberText(c.value), c.text) << c.name;
    for (const TextCase& c : boundaryTable)
        EXPECT_EQ(reference::numberText(c.value), c.text) << c.name;
}

// The expected value is digits × 10^exponent, with digits as a whole number without trailing
// zeros. So -2.75 is 275 with exponent -2 and the negative flag, and 59.999996 rounds at seven
// digits to 60.00000, which reduces to 6 with exponent 1. Negative zero must come back without the
// flag, in line with its text \" 0\".
TEST(NumberText, significantDigitsGivesDigitsExponentAndSign) {
    struct Case {
        const char* name;
        float value;
        console::DecimalDigits expected;
    };
    const Case cases[] = {
        {"zero", 0.0f, {0, 0, false}},
        {"negative zero is not negative", -0.0f, {0, 0, false}},
        {"carry out of the first digit", 59.999996f, {6, 1, false}},
        {"trailing zeros dropped", 1e7f, {1, 7, false}},
        {"seven digits", 0.01234567f, {1234567, -8, false}},
        {"negative", -2.75f, {275, -2, true}},
        {"smallest positive", smallest, {1401298, -51, false}},
    };
    for (const Case& c : cases) {
        const console::DecimalDigits d = console::significantDigits(c.value);
        EXPECT_EQ(d.digits, c.expected.digits) << c.name;
        EXPECT_EQ(d.exponent, c.expected.exponent) << c.name;
        EXPECT_EQ(d.negative, c.expected.negative) << c.name;
    }
}

// The rows mark both limits of fixed notation: the last digit at most seven places behind the
// point (exponent at least -7), and at most seven digits before it (digitCount + exponent at most
// 7). One digit with exponent 6 gives 7 and stays fixed; with exponent 7 it gives 8 and takes the
// exponent layout.
TEST(NumberText, fixedNotationLimits) {
    struct Case {
        int digitCount;
        int exponent;
        bool fixed;
    };
    const Case cases[] = {
        {7, 0, true},    // 1234567
        {1, 6, true},    // 1000000
        {1, 7, false},   // 1E+07
        {7, -7, true},   // .1234567
        {6, -7, true},   // .0123456
        {7, -8, false},  // 1.234567E-02
        {1, -7, true},   // .0000001
        {1, -8, false},  // 1E-08
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::usesFixedNotation(c.digitCount, c.exponent), c.fixed)
            << c.digitCount << " digits, exponent " << c.exponent;
    }
}

// Bit patterns next to the values where the digits or the layout change.
std::vector<std::uint32_t> boundaryFamilies() {
    std::vector<std::uint32_t> patterns;
    // Adds the single nearest to centre and its neighbours up to ulps steps away on each side.
    // This works on the integers because consecutive patterns of positive finite singles are
    // consecutive values. The arithmetic is signed and 64 bits wide so that stepping below pattern
    // 0 gives a negative number, which the range test drops, instead of wrapping round. The upper
    // limit 0x7F7FFFFF is the largest finite single.
    const auto around = [&](double centre, int ulps) {
        const auto bits =
            static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(static_cast<float>(centre)));
        for (std::int64_t b = bits - ulps; b <= bits + ulps; ++b) {
            if (b >= 0 && b <= 0x7F7FFFFF) patterns.push_back(static_cast<std::uint32_t>(b));
        }
    };
    // The exponents run from the subnormals near 1E-45 to 1E+38, the last power of ten a single
    // can hold.
    for (int k = -45; k <= 38; ++k) {
        const double power = std::pow(10.0, k);
        around(power, 8);              // powers of ten
        // To seven digits, 9.9999995 lies on the edge between 9.999999 and a carry through all the
        // nines to 10, so the neighbours fall on both sides.
        around(9.9999995 * power, 8);  // seven nines and a carry
        around(1.0000005 * power, 8);  // an eighth digit of 5
    }
    // Whole numbers this small are exact in a single, so zero steps adds just the number itself.
    // These two runs cross 10^6, where a seventh digit appears, and 10^7, where the layout changes
    // from 9999999 to 1E+07.
    for (std::uint32_t whole = 999'990; whole <= 1'000'010; ++whole) around(whole, 0);
    for (std::uint32_t whole = 9'999'980; whole <= 10'000'020; ++whole) around(whole, 0);
    around(59.999996, 16);
    for (std::uint32_t b = 0; b < 4096; ++b) patterns.push_back(b);  // smallest subnormals
    // 4096 patterns on each side of 0x00800000, the smallest normal single, where the exponent
    // field changes from 0 to 1.
    for (std::uint32_t b = 0x007FF000; b < 0x00801000; ++b) patterns.push_back(b);   // normal edge
    for (std::uint32_t b = 0x7F7FF000; b <= 0x7F7FFFFF; ++b) patterns.push_back(b);  // largest
    // The size is taken before the loop because the loop appends to the same vector; testing
    // against the growing size would never end. Setting the top bit gives each pattern its
    // negative twin, including negative zero. Patterns that belong to several families stay in as
    // duplicates and are merely checked again.
    const std::size_t positive = patterns.size();
    for (std::size_t i = 0; i < positive; ++i) patterns.push_back(patterns[i] | 0x80000000u);
    return patterns;
}

// Counts the patterns whose text differs from the reference, reporting the first few.
int checkAgainstReference(const std::vector<std::uint32_t>& patterns) {
    int failures = 0;
    for (std::uint32_t bits : patterns) {
        const float value = std::bit_cast<float>(bits);
        char buffer[console::maxNumberText];
        const std::string text(buffer, formatSingle(value, buffer));
        const std::string expected = reference::numberText(value);
        // The counter goes up only on a mismatch, since && stops at the first false operand. It
        // keeps counting after the twentieth report, so the returned total is complete.
        if (text != expected && ++failures <= 20) {
            ADD_FAILURE() << hex(bits) << ": got \"" << text << "\", expected \"" << expected
                          << "\"";
        }
    }
    return failures;
}

TEST(NumberText, boundaryFamiliesAgreeWithTheReference) {
    EXPECT_EQ(checkAgainstReference(boundaryFamilies()), 0);
}

TEST(NumberText, randomBitPatternsAgreeWithTheReference) {
    // GTEST_SKIP returns from the test body, so nothing below runs when the flag is false.
    if (!GEOTIME_HEAVY_TESTS) GTEST_SKIP() << "million-case check runs in the release build";
    // The fixed seed and the standard's exact definition of mt19937 give the same patterns in
    // every run, so a failure can be repeated.
    std::mt19937 generator(20261222u);
    std::vector<std::uint32_t> patterns(1'000'000);
    // The generator yields full 32-bit values, so infinities and not-a-numbers can occur here,
    // whereas the boundary families hold finite values only.
    for (std::uint32_t& bits : patterns) bits = static_cast<std::uint32_t>(generator());
    EXPECT_EQ(checkAgainstReference(patterns), 0);
}

}  // namespace
