#include "console/numbers/decimal_to_single.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "console/numbers/round_to_64_bits.h"
#include "decimal_reference.h"
#include "support/slow_paths.h"

namespace {

using console::decimalToSingle;
using console::roundTo64Bits;
using support::roundTo64BitsExactly;

std::uint32_t bitsOf(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// The reference itself, on values worked out by hand.
TEST(DecimalReference, knownRoundings) {
    EXPECT_EQ(reference::decimalToSingle(1, -1, false).bits, 0x3DCCCCCDu);   // 0.1
    EXPECT_EQ(reference::decimalToSingle(1, -40, false).bits, 0x000116C2u);  // a subnormal
    EXPECT_EQ(reference::decimalToSingle(1, -50, true).bits, 0x80000000u);   // -0
    EXPECT_EQ(reference::decimalToSingle(34028235, 31, false).bits, 0x7F7FFFFFu);
    EXPECT_TRUE(reference::decimalToSingle(34028236, 31, false).overflow);
    EXPECT_EQ(reference::decimalToSingle(16777217, 0, false).bits, 0x4B800000u);  // a tie, to even
    // Above the midpoint between 1 and its successor, but within half a double unit of it.
    EXPECT_EQ(reference::decimalToSingle(100000005960464478, -17, false).bits, 0x3F800000u);
    EXPECT_TRUE(reference::decimalToSingle(17976931348623157, 292, false).overflow);
    EXPECT_EQ(reference::roundTo64Bits(7, -1).significand, 0xB333333333333333u);  // 0.7, down
    EXPECT_EQ(reference::roundTo64Bits(1, -1).significand, 0xCCCCCCCCCCCCCCCDu);  // 0.1, up
}

TEST(DecimalToSingle, rangesAndSigns) {
    struct Case {
        const char* name;
        std::uint64_t digits;
        std::int64_t exponent;
        bool negative;
        std::uint32_t bits;
        bool overflow;
    };
    const Case cases[] = {
        {"zero digits keep the sign", 0, 5, true, 0x80000000u, false},
        {"below every power of the table", 999999999999999999, -64, true, 0x80000000u, false},
        {"the smallest power of the table", 999999999999999999, -63, false, 1, false},
        {"under half the smallest subnormal", 7, -46, false, 0, false},
        {"the smallest subnormal", 14, -46, false, 1, false},
        {"the largest single", 34028235, 31, true, 0xFF7FFFFFu, false},
        {"just beyond the largest single", 34028236, 31, false, 0, true},
        {"above every power of the table", 1, 39, false, 0, true},
        {"far above", 1, 4000, true, 0, true},
        {"exact integer", 16777216, 0, false, 0x4B800000u, false},
        {"an exact midpoint, to even", 16777217, 0, false, 0x4B800000u, false},
        // Above the midpoint between 1 and its successor by less than half a double's last
        // place: rounded to double first, it is the midpoint, and goes to the even 1.
        {"rounded down through the double", 100000005960464478, -17, false, 0x3F800000u, false},
        {"rounded up through the double", 100000005960464478, -17, true, 0xBF800000u, false},
    };
    for (const Case& c : cases) {
        const console::RoundedSingle r = decimalToSingle(c.digits, c.exponent, c.negative);
        EXPECT_EQ(r.overflow, c.overflow) << c.name;
        if (!c.overflow) {
            EXPECT_EQ(bitsOf(r.value), c.bits) << c.name;
        }
    }
}

void expectRoundedAsReference(std::uint64_t digits, int exponent, int& failures) {
    const reference::Significand64 want = reference::roundTo64Bits(digits, exponent);
    const console::Binary64 expected{want.significand, want.exponent};
    const console::Binary64 fast = roundTo64Bits(digits, exponent);
    const console::Binary64 exact = roundTo64BitsExactly(digits, exponent);
    if ((fast != expected || exact != expected) && ++failures <= 10) {
        ADD_FAILURE() << digits << "E" << exponent << ": estimate " << std::hex << fast.significand
                      << ", exact " << exact.significand << ", reference " << want.significand;
    }
}

#if GEOTIME_HEAVY_TESTS
constexpr int randomCases = 300000;
#else
constexpr int randomCases = 10000;
#endif

// Digits of a random length from 1 to 18 and any power of the table.
struct Decimal {
    std::uint64_t digits;
    int exponent;
};
Decimal randomDecimal(std::mt19937_64& rng) {
    std::uint64_t limit = 10;
    for (int length = 1 + int(rng() % 18); length > 1; --length) limit *= 10;
    const std::uint64_t digits = 1 + rng() % (limit - 1);
    const int exponent = console::minDecimalPower +
                         int(rng() % (console::maxDecimalPower - console::minDecimalPower + 1));
    return {digits, exponent};
}

// Every power of the table, digits of every length. For a negative power the exact path takes
// every estimate, so its comparison decides about half of these.
TEST(RoundTo64Bits, estimateAndExactComparisonAgreeWithTheReference) {
    std::mt19937_64 rng(0xDEC1);
    int failures = 0;
    for (int i = 0; i < randomCases; ++i) {
        const Decimal d = randomDecimal(rng);
        expectRoundedAsReference(d.digits, d.exponent, failures);
    }
    EXPECT_EQ(failures, 0);
}

// Values within a small fraction of 2^-64 of a 64-bit last place from a midpoint or from a
// representable value, so that their 128-bit estimate falls in the window of the exact comparison:
// the only ones that the exact comparison decides on the way of the parser, and rare (of the order
// of one for each power among all 18-digit mantissas). Found by solving digits · 2^t ≡ r (mod 5^k)
// for small r with the binade's t; this one lies just below a multiple of half a unit for four
// powers, a midpoint for the first.
TEST(RoundTo64Bits, closeCallsAreSettledExactly) {
    struct Case {
        std::uint64_t digits;
        int exponent;
    };
    const Case cases[] = {
        {681608180475778561, -51},
        {681608180475778561, -52},
        {681608180475778561, -53},
        {681608180475778561, -54},
    };
    int failures = 0;
    for (const Case& c : cases) {
        expectRoundedAsReference(c.digits, c.exponent, failures);
        const reference::SingleBits want = reference::decimalToSingle(c.digits, c.exponent, false);
        EXPECT_EQ(bitsOf(decimalToSingle(c.digits, c.exponent, false).value), want.bits);
    }
    EXPECT_EQ(failures, 0);
}

void expectSingleAsReference(std::uint64_t digits, int exponent, int& failures) {
    const reference::SingleBits want = reference::decimalToSingle(digits, exponent, false);
    const console::RoundedSingle shortWay = decimalToSingle(digits, exponent, false);
    const console::RoundedSingle steps = console::decimalToSingleInSteps(digits, exponent, false);
    const bool same = shortWay.overflow == want.overflow && steps.overflow == want.overflow &&
                      (want.overflow ||
                       (bitsOf(shortWay.value) == want.bits && bitsOf(steps.value) == want.bits));
    if (!same && ++failures <= 10) {
        ADD_FAILURE() << digits << "E" << exponent << ": " << std::hex << bitsOf(shortWay.value)
                      << " the short way, " << bitsOf(steps.value) << " in steps, reference "
                      << want.bits;
    }
}

// Random values of the whole range, and values a few units of an 18th digit from a midpoint
// between two singles (normal and subnormal): most of those lie in the window where the short
// way gives up, some of them within half a double's last place of the midpoint, where the
// rounding through the double decides, and the rest just outside the window, where it does not.
TEST(DecimalToSingle, shortWayAndStepsAgreeWithTheReference) {
    std::mt19937_64 rng(0x5111);
    int failures = 0;
    for (int i = 0; i < randomCases; ++i) {
        const Decimal d = randomDecimal(rng);
        expectSingleAsReference(d.digits, d.exponent, failures);
    }
    for (int i = 0; i < randomCases; ++i) {
        // A midpoint is exact in double; its first 18 significant digits, then moved.
        const auto below = static_cast<std::uint32_t>(rng() % 0x7F7FFFFF);
        const double midpoint = (static_cast<double>(std::bit_cast<float>(below)) +
                                 static_cast<double>(std::bit_cast<float>(below + 1))) /
                                2;
        char text[32];
        std::snprintf(text, sizeof text, "%.17e", midpoint);
        std::uint64_t digits = 0;
        for (const char* p = text; *p != 'e'; ++p) {
            if (*p != '.') digits = digits * 10 + std::uint64_t(*p - '0');
        }
        const int exponent = std::atoi(std::strchr(text, 'e') + 1) - 17;
        const auto move = static_cast<std::int64_t>(rng() % 401) - 200;
        digits = static_cast<std::uint64_t>(static_cast<std::int64_t>(digits) + move);
        // Stays 18 digits, as the conversion requires.
        if (digits < 100000000000000000) digits += 100000000000000000;
        if (digits > 999999999999999999) digits -= 100000000000000000;
        expectSingleAsReference(digits, exponent, failures);
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
