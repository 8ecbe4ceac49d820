/*
 * Compares 128-bit unsigned arithmetic with expected values written out by hand as a high and a
 * low word. The operators are checked one word at a time, while division, order and bit width rely
 * on the type's own comparisons. The static assertion at the end makes the build itself fail if
 * the shifts cannot be evaluated at compile time.
 */
#include "runtime/extended/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

using extended::Uint128;

// All 64 bits set, so adding one carries out of the word.
constexpr std::uint64_t ones = ~std::uint64_t{0};

// Every operation where a carry, a borrow or a shift crosses the two words; the 32-bit build
// runs these on the two-word form, the 64-bit builds on the compiler's own type.
TEST(Uint128, operationsAcrossTheWords) {
    struct Case {
        const char* name;
        Uint128 got;
        // Pairs give the high word first; a single number fills the low word and leaves the high
        // word zero.
        Uint128 expected;
    };
    // Results wrap modulo 2^128: {1, 1} squared is 2^128 + 2 * 2^64 + 1, which leaves {2, 1}.
    const Case cases[] = {
        {"full product of the largest words", Uint128::product(ones, ones), {ones - 1, 1}},
        {"full product of small words", Uint128::product(1u << 31, 6), {0, 3ull << 32}},
        {"sum carries into the high word", Uint128{ones} + 1, {1, 0}},
        {"sum wraps", Uint128{ones, ones} + 1, 0},
        {"difference borrows", Uint128{1, 0} - 1, {0, ones}},
        {"difference wraps", Uint128{0} - 1, {ones, ones}},
        {"product keeps the low 128 bits", Uint128{1, 1} * Uint128{1, 1}, {2, 1}},
        {"product of a word and two words", Uint128{3, ones} * Uint128{2}, {7, ones - 1}},
        {"shift left into the high word", Uint128{1} << 64, {1, 0}},
        {"shift left across the words", Uint128{0, ones} << 4, {0xF, ones << 4}},
        {"shift left to the top bit", Uint128{1} << 127, {1ull << 63, 0}},
        {"shift left by nothing", Uint128{5, 6} << 0, {5, 6}},
        {"shift right into the low word", Uint128{1, 0} >> 1, {0, 1ull << 63}},
        {"shift right across the words", Uint128{0xAB, 0} >> 68, {0, 0xA}},
        {"shift right from the top bit", Uint128{1ull << 63, 0} >> 127, 1},
        {"and", Uint128{0xF0, 0xFF} & Uint128{0x3C, 0x0F}, {0x30, 0x0F}},
        {"or", Uint128{0xF0, 0} | Uint128{0x0F, 1}, {0xFF, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.high(), c.expected.high()) << c.name;
        EXPECT_EQ(c.got.low(), c.expected.low()) << c.name;
    }
}

TEST(Uint128, divisionByAWord) {
    struct Case {
        Uint128 dividend;
        std::uint64_t divisor;
        Uint128 quotient;
        std::uint64_t remainder;
    };
    // The first row is 2^64 = 3 * 0x5555555555555555 + 1; the second has a quotient of 2^64 + 1,
    // which itself needs both words.
    const Case cases[] = {
        {{1, 0}, 3, {0, 0x5555555555555555u}, 1},
        {{ones, ones}, ones, {1, 1}, 0},
        {{5, 7}, 1, {5, 7}, 0},
        {Uint128{8388607} << 94, 7450580596923828125u, 0x4F3A683D541E87u, 0x3B1CE0CE58239635u},
        {12, 5, 2, 2},
    };
    for (const Case& c : cases) {
        const Uint128::Division d = c.dividend.dividedBy(c.divisor);
        EXPECT_EQ(d.quotient, c.quotient) << c.divisor;
        EXPECT_EQ(d.remainder, c.remainder) << c.divisor;
    }
}

TEST(Uint128, orderAndWidth) {
    // The smaller value has the larger low word, so the high words must decide.
    EXPECT_LT(Uint128(0, ones), Uint128(1, 0));
    EXPECT_GT(Uint128(1, 0), Uint128(0, ones));
    EXPECT_EQ(Uint128(2, 3), Uint128(2, 3));
    EXPECT_NE(Uint128(2, 3), Uint128(3, 2));
    EXPECT_EQ(bitWidth(Uint128{}), 0);
    EXPECT_EQ(bitWidth(Uint128{1}), 1);
    // 2^64 has its only set bit in the high word: 64 + 1 = 65.
    EXPECT_EQ(bitWidth(Uint128{1, 0}), 65);
    EXPECT_EQ(bitWidth(Uint128{ones, ones}), 128);
}

// The compile-time tables are built with it.
static_assert(Uint128::product(ones, 2) == Uint128(1, ones - 1));
// The bit crosses into the high word and comes back to bit 1.
static_assert((Uint128{1} << 100 >> 99) == 2);

}  // namespace
