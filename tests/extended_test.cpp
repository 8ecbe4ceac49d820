// The extended arithmetic, operation by operation, under both implementations.

#include <gtest/gtest.h>

#include "float_bits.h"

#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "runtime/extended/extended.h"
#include "runtime/support/float_exceptions.h"

namespace {

using extended::Extended;
using extended::ExtendedImpl;
using extended::ExtendedUnit;
using extended::FloatFlags;
using extended::Ordering;

constexpr std::uint64_t integerBit = Extended::integerBit;
constexpr FloatFlags none{};
// The initialisers go by position: invalid, division by zero, overflow. A new order of the fields
// in FloatFlags would change the meaning of these constants without an error.
constexpr FloatFlags invalid{true, false, false};
constexpr FloatFlags divideByZero{false, true, false};
constexpr FloatFlags overflow{false, false, true};

// 1.f * 2^power, with the 63 fraction bits f given as the low bits of fraction.
constexpr Extended ext(bool negative, int power, std::uint64_t fraction = 0) {
    // Only for normal values: the integer bit is always set, and the power plus the bias must stay
    // within 1..0x7FFE. ext(false, 3, 0x7000000000000000) is 1.875 * 2^3 = 15.
    return {negative, static_cast<std::uint16_t>(power + Extended::exponentBias),
            integerBit | fraction};
}
// Zeros are written out because ext() sets the integer bit and so cannot make them.
constexpr Extended positiveZero{false, 0, 0};
constexpr Extended negativeZero{true, 0, 0};
constexpr Extended one = ext(false, 0);
constexpr Extended minusOne = ext(true, 0);
constexpr Extended infinity{false, Extended::maxExponent, integerBit};
constexpr Extended minusInfinity{true, Extended::maxExponent, integerBit};
// The NaN expected from an invalid operation such as 0 / 0; its sign bit is set, which the
// comparisons below check too.
constexpr Extended defaultNaN{true, Extended::maxExponent, integerBit | Extended::quietBit};
// One exponent below that of infinity with every significand bit set, so doubling it must
// overflow.
constexpr Extended largest{false, Extended::maxExponent - 1, ~std::uint64_t{0}};
constexpr Extended smallestNormal{false, 1, integerBit};

// The tests compare these texts instead of the values, so a failure shows the whole encoding and
// -0 stays distinct from +0.
std::string describe(Extended x) {
    char text[48];
    std::snprintf(text, sizeof text, "%c%04X:%016" PRIX64, x.negative ? '-' : '+', x.exponent,
                  x.significand);
    return text;
}

// Runs each test body once per implementation. GoogleTest builds a new fixture for every test, so
// each starts with a new unit, and some tests count on its flags being clear.
class ExtendedTest : public testing::TestWithParam<ExtendedImpl> {
protected:
    void SetUp() override {
        // A unit asked for hardware where there is none falls back to software, so without this
        // skip the software would pass under the name "hardware". Skipping in SetUp also keeps the
        // test body from running.
        if (GetParam() == ExtendedImpl::hardware && !extended::hardwareExtendedAvailable()) {
            GTEST_SKIP() << "no 80-bit hardware";
        }
    }
    ExtendedUnit unit{GetParam()};
};

TEST_P(ExtendedTest, convertsSinglesExactly) {
    struct Case {
        const char* name;
        Extended got;
        Extended expected;
    };
    // The conversions run while this table is being built, so the flag check after the loop covers
    // all of them.
    const Case cases[] = {
        {"1", unit.fromFloat(1.0f), one},
        {"-0 keeps its sign", unit.fromFloat(-0.0f), negativeZero},
        {"15", unit.fromFloat(15.0f), ext(false, 3, 0x7000000000000000)},
        {"smallest subnormal single becomes normal", unit.fromFloat(0x1p-149f), ext(false, -149)},
        {"largest single", unit.fromFloat(FLT_MAX), ext(false, 127, 0x7FFFFF0000000000)},
        {"infinity", unit.fromFloat(-std::numeric_limits<float>::infinity()), minusInfinity},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(c.got), describe(c.expected)) << c.name;
    }
    EXPECT_EQ(unit.flags(), none);
}

TEST_P(ExtendedTest, convertingASignallingNaNQuietensItAndRaisesInvalid) {
    // An all-ones exponent with fraction 1 and a clear quiet bit. The fraction moves up 40 places
    // to 0x0000010000000000, and the integer and quiet bits add 0xC000000000000000.
    const Extended x = unit.fromFloat(floatFromBits(0x7F800001));
    EXPECT_EQ(describe(x), describe({false, Extended::maxExponent, 0xC000010000000000}));
    EXPECT_EQ(unit.flags(), invalid);
}

enum class Op : std::uint8_t { add, sub, mul, div };

// One row of the table below: unit.op(a, b) must give the encoding expected and raise exactly
// flags, so an extra flag fails as well as a missing one.
struct ArithmeticCase {
    const char* name;
    Op op;
    // The last place of 1 is 2^-63, so adding 2^-64 is a tie and the even neighbour, 1 itself,
    // wins. Adding 1.5 * 2^-63 falls midway between one and two units, and goes up to the even
    // two.
    Extended a, b, expected;
    FloatFlags flags;
};

// Exact results, ties to even, signed zeros, and every flag the four operations raise.
constexpr ArithmeticCase arithmeticCases[] = {
    {"1 + half an ulp: tie to even, down", Op::add, one, ext(false, -64), one, none},
    {"1 + 3/2 ulp: tie to even, up", Op::add, one, ext(false, -63, 1ull << 62), ext(false, 0, 2),
     none},
    {"1 + just over half an ulp", Op::add, one, ext(false, -64, 1), ext(false, 0, 1), none},
    {"1 - 2^-65: tie below 1, to even 1", Op::sub, one, ext(false, -65), one, none},
    {"1 - far below the last place", Op::sub, one, ext(false, -1000), one, none},
    {"2 - 2^-64: tie below 2, to even 2", Op::sub, ext(false, 1), ext(false, -64), ext(false, 1),
     none},
    {"x - x is +0", Op::sub, ext(true, 5, 3), ext(true, 5, 3), positiveZero, none},
    {"-0 + -0 is -0", Op::add, negativeZero, negativeZero, negativeZero, none},
    {"-0 + +0 is +0", Op::add, negativeZero, positiveZero, positiveZero, none},
    {"-0 - +0 is -0", Op::sub, negativeZero, positiveZero, negativeZero, none},
    {"infinity - infinity", Op::sub, infinity, infinity, defaultNaN, invalid},
    {"largest + largest overflows", Op::add, largest, largest, infinity, overflow},
    {"subnormal sum is exact", Op::add, {false, 0, 1}, {false, 0, 2}, {false, 0, 3}, none},
    {"3 * 5", Op::mul, ext(false, 1, 1ull << 62), ext(false, 2, 1ull << 61),
     ext(false, 3, 7ull << 60), none},
    {"signs multiply", Op::mul, negativeZero, one, negativeZero, none},
    {"0 * infinity", Op::mul, positiveZero, minusInfinity, defaultNaN, invalid},
    {"largest * 2 overflows", Op::mul, largest, ext(false, 1), infinity, overflow},
    {"half the smallest normal is subnormal",
     Op::mul,
     smallestNormal,
     ext(false, -1),
     {false, 0, 1ull << 62},
     none},
    {"far below the subnormals gives 0", Op::mul, smallestNormal, ext(true, -100), negativeZero,
     none},
    {"1 / 3 rounds up", Op::div, one, ext(false, 1, 1ull << 62), ext(false, -2, 0x2AAAAAAAAAAAAAAB),
     none},
    {"1 / 15", Op::div, one, ext(false, 3, 0x7000000000000000), ext(false, -4, 0x0888888888888889),
     none},
    {"1 / 0", Op::div, one, negativeZero, minusInfinity, divideByZero},
    {"0 / 0", Op::div, positiveZero, positiveZero, defaultNaN, invalid},
    {"infinity / infinity", Op::div, infinity, minusInfinity, defaultNaN, invalid},
    {"1 / infinity", Op::div, minusOne, infinity, negativeZero, none},
    {"largest / half overflows", Op::div, largest, ext(false, -1), infinity, overflow},
};

// The unit comes by reference, so the flags that the operation raises stay in the caller's unit to
// be read afterwards.
Extended apply(ExtendedUnit& unit, Op op, Extended a, Extended b) {
    switch (op) {
        case Op::add:
            return unit.add(a, b);
        case Op::sub:
            return unit.sub(a, b);
        case Op::mul:
            return unit.mul(a, b);
        case Op::div:
            return unit.div(a, b);
    }
    return {};
}

TEST_P(ExtendedTest, arithmeticRoundsToNearestEvenAndReportsFlags) {
    for (const ArithmeticCase& c : arithmeticCases) {
        // Flags accumulate in the unit, so without this an overflow in one row would also show up
        // in the next.
        unit.clearFlags();
        // The operation has to run before the flags are read, so the value is checked first.
        EXPECT_EQ(describe(apply(unit, c.op, c.a, c.b)), describe(c.expected)) << c.name;
        EXPECT_EQ(unit.flags(), c.flags) << c.name;
    }
}

TEST_P(ExtendedTest, wholePartIsTheFloorAndKeepsWholeNumbersAndZeros) {
    struct Case {
        const char* name;
        Extended x, expected;
    };
    // -2.5 is stored as -1.25 * 2 and its floor -3 as -1.5 * 2, hence the change from 1 << 61 to 1
    // << 62. In -(2^63 - 1/2) all 64 bits are ones; rounding down carries out of the top, so the
    // significand returns to 1.0 and the exponent grows by one.
    const Case cases[] = {
        {"-0.25 goes down to -1", ext(true, -2), minusOne},
        {"-1 stays", minusOne, minusOne},
        {"-0 keeps its sign", negativeZero, negativeZero},
        {"+0", positiveZero, positiveZero},
        {"0.75 gives +0", ext(false, -1, 1ull << 62), positiveZero},
        {"2.5 gives 2", ext(false, 1, 1ull << 61), ext(false, 1)},
        {"-2.5 gives -3", ext(true, 1, 1ull << 61), ext(true, 1, 1ull << 62)},
        {"2^62 + 1/2 drops the half", ext(false, 62, 1), ext(false, 62)},
        {"-(2^62 + 1/2) goes down to -(2^62 + 1)", ext(true, 62, 1), ext(true, 62, 2)},
        {"-(2^63 - 1/2) carries into 2^63", ext(true, 62, 0x7FFFFFFFFFFFFFFF), ext(true, 63)},
        {"2^63 + 1 is whole", ext(false, 63, 1), ext(false, 63, 1)},
        {"largest is whole", largest, largest},
        {"negative subnormal goes down to -1", {true, 0, 1}, minusOne},
        {"positive subnormal gives +0", {false, 0, 1}, positiveZero},
        {"infinity", minusInfinity, minusInfinity},
        {"a quiet NaN passes", defaultNaN, defaultNaN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(unit.wholePart(c.x)), describe(c.expected)) << c.name;
    }
    // Nothing clears the flags in the loop, so this one check shows that no row raised any,
    // neither by dropping a fraction nor by passing a quiet NaN.
    EXPECT_EQ(unit.flags(), none);
}

TEST_P(ExtendedTest, comparisonOrdersValuesAndIsQuietOnQuietNaNs) {
    struct Case {
        const char* name;
        Extended a, b;
        Ordering expected;
    };
    // The zeros compare equal though their encodings differ, and among negative values the larger
    // magnitude is the lesser.
    const Case cases[] = {
        {"-0 equals +0", negativeZero, positiveZero, Ordering::equal},
        {"-1 below +0", minusOne, positiveZero, Ordering::less},
        {"-1 above -2", minusOne, ext(true, 1), Ordering::greater},
        {"subnormal above 0", {false, 0, 1}, negativeZero, Ordering::greater},
        {"last bit counts", ext(false, 5, 1), ext(false, 5), Ordering::greater},
        {"-infinity below the most negative finite",
         minusInfinity,
         {true, largest.exponent, largest.significand},
         Ordering::less},
        {"infinity equals itself", infinity, infinity, Ordering::equal},
        {"NaN is unordered", defaultNaN, one, Ordering::unordered},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unit.compare(c.a, c.b), c.expected) << c.name;
    }
    // This has to come before the signalling NaN below, whose invalid flag would stay raised.
    EXPECT_EQ(unit.flags(), none);
    // A clear quiet bit with a fraction other than 0 makes the NaN signalling; the integer bit
    // alone would be infinity.
    const Extended signalling{false, Extended::maxExponent, integerBit | 1};
    EXPECT_EQ(unit.compare(one, signalling), Ordering::unordered);
    EXPECT_EQ(unit.flags(), invalid);
}

TEST_P(ExtendedTest, roundingToSingleIsOnceToNearestEvenWithGradualUnderflow) {
    struct Case {
        const char* name;
        Extended x;
        std::uint32_t expected;
        FloatFlags flags;
    };
    // A single keeps 23 of the 63 fraction bits, so the low 40 go and 1 << 39 is exactly half a
    // unit. A tie on the largest single carries into 2^128 and becomes infinity. Below 2^-126 the
    // unit stays 2^-149, so 2^-150 is a tie that goes to 0. For the NaN, the bits above the lowest
    // 40 hold 0x400003, which gives 0x7FC00003.
    const Case cases[] = {
        {"1 + 2^-24: tie, down to even", ext(false, 0, 1ull << 39), 0x3F800000, none},
        {"1 + 3 * 2^-24: tie, up to even", ext(false, 0, 3ull << 39), 0x3F800002, none},
        // Through a double first this would tie and go down: rounded once it goes up.
        {"1 + 2^-24 + 2^-60 rounds up", ext(false, 0, (1ull << 39) | (1ull << 3)), 0x3F800001,
         none},
        {"just under the tie", ext(false, 0, (1ull << 39) - 1), 0x3F800000, none},
        {"largest single", ext(false, 127, 0x7FFFFF0000000000), 0x7F7FFFFF, none},
        {"largest + half an ulp ties up and overflows", ext(false, 127, 0x7FFFFF8000000000),
         0x7F800000, overflow},
        {"just below that stays finite", ext(true, 127, 0x7FFFFF7FFFFFFFFF), 0xFF7FFFFF, none},
        {"2^128 overflows", ext(false, 128), 0x7F800000, overflow},
        {"2^-150: tie between 0 and the smallest subnormal", ext(false, -150), 0x00000000, none},
        {"just above 2^-150", ext(true, -150, 1), 0x80000001, none},
        {"3 * 2^-150: tie, up to even", ext(false, -149, 1ull << 62), 0x00000002, none},
        {"tie below the smallest normal rounds into it", ext(false, -127, 0x7FFFFF0000000000),
         0x00800000, none},
        {"far below the subnormals keeps the sign", ext(true, -1000), 0x80000000, none},
        {"-0", negativeZero, 0x80000000, none},
        {"infinity", minusInfinity, 0xFF800000, none},
        {"NaN keeps sign and the top of its payload",
         {false, Extended::maxExponent, 0xC000030000000000},
         0x7FC00003,
         none},
        {"largest extended", largest, 0x7F800000, overflow},
    };
    for (const Case& c : cases) {
        unit.clearFlags();
        // Comparing bits tells -0 from +0 and lets a NaN match its expected payload.
        EXPECT_EQ(bitsOf(unit.toFloat(c.x)), c.expected) << c.name;
        // Results that turn subnormal or 0 still expect no flag; only overflow is reported in this
        // table.
        EXPECT_EQ(unit.flags(), c.flags) << c.name;
    }
}

TEST_P(ExtendedTest, flagsStayRaisedUntilCleared) {
    unit.div(one, positiveZero);
    // An exact sum raises nothing, and must not wipe out the flag left by the division either.
    unit.add(one, one);
    EXPECT_EQ(unit.flags(), divideByZero);
    unit.mul(largest, largest);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(unit.flags(), (FloatFlags{false, true, true}));
    unit.clearFlags();
    EXPECT_EQ(unit.flags(), none);
}

INSTANTIATE_TEST_SUITE_P(BothImplementations, ExtendedTest,
                         testing::Values(ExtendedImpl::hardware, ExtendedImpl::software),
                         [](const testing::TestParamInfo<ExtendedImpl>& info) {
                             // The name becomes the end of the test's full name, and GoogleTest
                             // requires it to be unique and free of spaces and punctuation.
                             return info.param == ExtendedImpl::hardware ? "hardware" : "software";
                         });

TEST(ExtendedChoice, no87AlwaysGivesTheSoftware) {
    EXPECT_EQ(extended::chooseExtended(true), ExtendedImpl::software);
    // The expected value depends on the machine, so the test holds with or without the hardware.
    EXPECT_EQ(extended::chooseExtended(false), extended::hardwareExtendedAvailable()
                                                   ? ExtendedImpl::hardware
                                                   : ExtendedImpl::software);
    EXPECT_EQ(ExtendedUnit(ExtendedImpl::software).impl(), ExtendedImpl::software);
    // Asking for hardware outright gives the same as the free choice: where there is none, the
    // unit reports software.
    EXPECT_EQ(ExtendedUnit(ExtendedImpl::hardware).impl(), extended::chooseExtended(false));
}

// Invalid and overflow give the same code, so the rows with several flags show the order. All
// three raised give overflow, so invalid beats division by zero; without invalid the division
// error wins over overflow.
TEST(FloatExceptions, firstReportedConditionInOrderDecidesTheError) {
    struct Case {
        FloatFlags flags;
        // Empty when no flag calls for an error.
        std::optional<runtime::ErrorCode> error;
    };
    constexpr auto overflowError = runtime::ErrorCode::overflow;
    constexpr auto divisionError = runtime::ErrorCode::divisionByZero;
    const Case cases[] = {
        {none, std::nullopt},
        {invalid, overflowError},
        {divideByZero, divisionError},
        {overflow, overflowError},
        {{true, true, true}, overflowError},   // invalid comes first
        {{false, true, true}, divisionError},  // division by zero before overflow
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runtime::floatExceptionError(c.flags), c.error);
    }
}

}  // namespace
