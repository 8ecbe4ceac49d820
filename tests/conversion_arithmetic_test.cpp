// The conversion's arithmetic under both implementations of the extended format.

#include <gtest/gtest.h>

#include "conversion_steps.h"
#include "float_bits.h"
#include "tsv_rows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dialogue/conversion_arithmetic.h"
#include "runtime/extended/extended.h"

namespace {

using conversion_steps::Conversion;
using conversion_steps::convert;
using conversion_steps::convertWithShortIntermediates;
using conversion_steps::Shown;
using dialogue::CallSite;
using dialogue::ConversionVariables;
using dialogue::StoreFault;
using extended::ExtendedImpl;
using extended::ExtendedUnit;

// Each test runs once per implementation against the same expected values, so both have to agree
// with them bit for bit.
class ConversionArithmeticTest : public testing::TestWithParam<ExtendedImpl> {
protected:
    void SetUp() override {
        if (GetParam() == ExtendedImpl::hardware && !extended::hardwareExtendedAvailable()) {
            GTEST_SKIP() << "no 80-bit hardware";
        }
    }
    // Built before SetUp() runs, so it is constructed even where the hardware test is then
    // skipped; the skip only keeps the test body from using it.
    ExtendedUnit unit{GetParam()};
};

// One typed coordinate and its expected result. For 12, 34, 56 the divisions by 15 give 0.8,
// 2.26667 and 3.73333. Hours show 0; 0.8 * 60 + 2.26667 = 50.26667 minutes show 50; 0.26667 * 60 +
// 3.73333 = 19.7333 seconds show 19.733.
struct EdgeCase {
    const char* name;
    float degrees, minutes, seconds;
    float hours, minutesShown;  // the variables as the result line shows them
    float timeSeconds;          // the variable after the carries
    float secondsShown;         // what shownSeconds hands to printNumber
};

// Shown seconds are the single nearest the three-decimal value that the line prints.
constexpr EdgeCase edgeCases[] = {
    {"15, 0, 0: one hour", 15, 0, 0, 1, 0, 0, 0},
    {"all zero", 0, 0, 0, 0, 0, 0, 0},
    {"1, 0, 0: 4.0000002 minutes round to 4", 1, 0, 0, 0, 4, 0, 0},
    {"359, 59, 59", 359, 59, 59, 23, 59, 0x1.df7108p+5f /* 59.93019 */, 59.93f},
    {"360, 0, 0: not reduced to one day", 360, 0, 0, 24, 0, 0, 0},
    {"12, 34, 56", 12, 34, 56, 0, 50, 0x1.3bbbacp+4f /* 19.73332 */, 19.733f},
    {"0, 0, 1: cut, not rounded", 0, 0, 1, 0, 0, 0x1.111112p-4f /* 0.06666667 */, 0.066f},
    {"0, 0, 21: the product stays extended", 0, 0, 21, 0, 0, 1.4f, 1.399f},
    {"17, 0, 1: the seconds carry restores 8 minutes", 17, 0, 1, 1, 8,
     0x1.10f4p-4f /* 0.06663895 */, 0.066f},
    {"0, 0, 900: the carry fires on equality", 0, 0, 900, 0, 1, 0, 0},
    {"0, 0, 1800: one carry only", 0, 0, 1800, 0, 1, 60, 60},
    {"0, 59, 60: 60.000004 seconds", 0, 59, 60, 0, 4, 0x1p-18f /* 0.0000038 */, 0},
    {"14, 60, 0: the minutes carry", 14, 60, 0, 1, 0, 0, 0},
    {"0, 1800, 0: one minutes carry only", 0, 1800, 0, 1, 60, 0, 0},
    {"-1, 0, 0: whole parts go down", -1, 0, 0, -1, 56, 0, 0},
    {"-0.0001, 0, 0", -0.0001f, 0, 0, -1, 59, 0x1.dfcec8p+5f /* 59.97597 */, 59.975f},
    {"0, -1, 0", 0, -1, 0, 0, -1, 56, 56},
    {"0, 0, -1: cut toward minus infinity", 0, 0, -1, 0, 0, -0x1.111112p-4f, -0.067f},
    {"-1E-38, 0, 0: 1 - 6.7E-40 rounds to 1", -1e-38f, 0, 0, 0, 0, 0, 0},
    {"-0, 0, 0: the whole part keeps the sign", -0.0f, 0, 0, -0.0f, 0, 0, 0},
    {"3.4E38, 0, 0: nothing overflows", 3.4e38f, 0, 0, 0x1.10d70ep+124f /* 2.2666665E+37 */, 0, 0,
     0},
    {"0, 0, 3.4E38: the carry adds a minute", 0, 0, 3.4e38f, 0, 1, 0x1.10d70ep+124f,
     0x1.10d70ep+124f},
};

// The negative cases follow from whole parts going down: -1 degree is -0.0667 hours, so the hours
// become -1 and the remaining 0.9333 * 60 makes 56 minutes. A carry takes off 60 only once: 1800
// seconds give 120, which end as 1 minute and 60 seconds.
TEST_P(ConversionArithmeticTest, everyEdgeCaseGivesItsResultLineBitForBitAndRaisesNothing) {
    for (const EdgeCase& e : edgeCases) {
        SCOPED_TRACE(e.name);
        const Conversion c = convert(unit, e.degrees, e.minutes, e.seconds);
        // Compared as bits because -0 and 0 are equal as floats, and the sign of a zero is part of
        // the expected result.
        EXPECT_EQ(bitsOf(c.shown.hours), bitsOf(e.hours));
        EXPECT_EQ(bitsOf(c.shown.minutes), bitsOf(e.minutesShown));
        EXPECT_EQ(bitsOf(c.vars.timeSeconds), bitsOf(e.timeSeconds));
        EXPECT_EQ(bitsOf(c.shown.seconds), bitsOf(e.secondsShown));
    }
}

TEST_P(ConversionArithmeticTest, eachExpressionIsRoundedToSingleOnlyAtItsStore) {
    ConversionVariables vars{1, 0, 0};
    EXPECT_FALSE(dialogue::divideByFifteen(unit, vars));
    // This single lies slightly above 1/15, which is where the extra 0.0000002 minutes below come
    // from.
    EXPECT_EQ(bitsOf(vars.timeHours), 0x3D888889u);  // 0.06666667
    EXPECT_FALSE(dialogue::carryFractions(unit, vars));
    EXPECT_EQ(vars.timeMinutes, 4.0f);  // 4.0000002 before the store
    // The seconds are worked out from the stored 4, not from 4.0000002; the unrounded value would
    // leave about 0.0000125 seconds here.
    EXPECT_EQ(bitsOf(vars.timeSeconds), 0u);

    // 17 / 15 as a single is slightly below 1.1333333, so its fraction times 60 falls just short
    // of 8 minutes. The missing part turns up as 0.9999995 * 60 more seconds, on top of the 1 / 15
    // from the typed second.
    vars = {17, 0, 1};
    EXPECT_FALSE(dialogue::divideByFifteen(unit, vars));
    EXPECT_FALSE(dialogue::carryFractions(unit, vars));
    EXPECT_EQ(vars.timeMinutes, 7.0f);            // whole part of 7.9999995
    EXPECT_EQ(vars.timeSeconds, 0x1.e0887ap+5f);  // 60.06664
    // 60.06664 is at least 60, so 60 seconds become one minute: 7 goes to 8, and 0.06664 seconds
    // remain.
    EXPECT_FALSE(dialogue::carrySeconds(unit, vars));
    EXPECT_EQ(vars.timeMinutes, 8.0f);
    EXPECT_EQ(vars.timeSeconds, 0x1.10f4p-4f);
    EXPECT_EQ(vars.timeHours, 1.0f);
}

TEST_P(ConversionArithmeticTest, shownSecondsLeavesTheVariableAndCutsDown) {
    // The value is multiplied by 1000, cut down to a whole number and divided by 1000. This single
    // gives slightly less than 1400, so 1399 remains.
    const float seconds = 1.4f;  // just below 1.4
    EXPECT_EQ(dialogue::shownSeconds(unit, seconds).value, 1.399f);
    EXPECT_EQ(bitsOf(dialogue::shownSeconds(unit, -0.0f).value), bitsOf(-0.0f));
    // The smallest negative single: times 1000 it is still below zero, so cutting down gives -1
    // and the result is a whole thousandth.
    EXPECT_EQ(dialogue::shownSeconds(unit, -0x1p-149f).value, -0.001f);
}

#if defined(__i386__) && !defined(__SSE2_MATH__)
// 32-bit x86 whose float arithmetic does not use SSE2 but the x87 unit.
constexpr bool floatsMoveAsBits = false;
#else
constexpr bool floatsMoveAsBits = true;
#endif

// Only values the input never delivers make a store fail; the step stops there.
TEST_P(ConversionArithmeticTest, firstFailingStoreIsNamedWithItsError) {
    ConversionVariables vars;
    // The whole part of infinity is infinity, so taking the fraction is an invalid operation. It
    // is reported under the overflow error code, like the other invalid operations here.
    vars.timeHours = std::numeric_limits<float>::infinity();  // infinity - infinity
    StoreFault fault = dialogue::carryFractions(unit, vars);
    EXPECT_EQ(fault.error, runtime::ErrorCode::overflow);
    EXPECT_EQ(fault.site, CallSite::storeCarryMinutes);
    // The failing store still writes its result, so the variable holds a NaN afterwards.
    EXPECT_TRUE(std::isnan(vars.timeMinutes));

    // On x87 a float passed by value may travel through the unit, which quietens a signalling
    // NaN and raises invalid before the step clears its flags.
    if (!floatsMoveAsBits) return;
    // Assigning the whole struct also resets the times, so a timeSeconds of 0 below shows that 45
    // / 15 = 3 was never stored.
    vars = {30, floatFromBits(0x7F800001) /* signalling NaN */, 45};
    fault = dialogue::divideByFifteen(unit, vars);
    EXPECT_EQ(fault.error, runtime::ErrorCode::overflow);
    EXPECT_EQ(fault.site, CallSite::storeMinutes);
    EXPECT_EQ(vars.timeHours, 2.0f);    // stored before the failure
    EXPECT_EQ(vars.timeSeconds, 0.0f);  // not reached

    vars = {};
    vars.timeSeconds = floatFromBits(0x7F800001);
    fault = dialogue::carrySeconds(unit, vars);
    // Here the comparison that decides on the carry fails, before there is anything to store, so
    // the fault names the test itself.
    EXPECT_EQ(fault.site, CallSite::testSecondsCarry);

    EXPECT_EQ(dialogue::shownSeconds(unit, floatFromBits(0x7F800001)).fault.site,
              CallSite::printSeconds);
}

// Typed values where a 53-bit or a 24-bit intermediate would change the result line.
struct PrecisionCase {
    std::string name;
    // The width of the significand with which the result line goes wrong
    int wrongPrecision;  // 53 or 24
    float degrees, minutes, seconds;
    Shown shown;
};

std::vector<PrecisionCase> loadPrecisionCases() {
    std::vector<PrecisionCase> cases;
    // case, wrongPrecision, the typed texts, then the bits of the typed and the shown values
    for (const auto& fields : readTsvRows("precision_cases.tsv", 11)) {
        // The values are stored as hexadecimal bit patterns, so no decimal conversion can alter
        // the last bit.
        auto single = [&](std::size_t i) {
            return floatFromBits(static_cast<std::uint32_t>(std::stoul(fields[i], nullptr, 16)));
        };
        // Fields 2 to 4, the typed texts, are not used here; 5 to 7 are the typed values and 8 to
        // 10 the shown ones.
        cases.push_back({fields[0], std::stoi(fields[1]), single(5), single(6), single(7),
                         Shown{single(8), single(9), single(10)}});
    }
    return cases;
}

TEST_P(ConversionArithmeticTest, precisionCasesNeedTheFullSignificand) {
    const std::vector<PrecisionCase> cases = loadPrecisionCases();
    // Guards against a file cut short, with which the loop would check little or nothing.
    ASSERT_GE(cases.size(), 6u);
    int short53 = 0, short24 = 0;
    for (const PrecisionCase& p : cases) {
        SCOPED_TRACE(p.name);
        const Shown got = convert(unit, p.degrees, p.minutes, p.seconds).shown;
        EXPECT_EQ(bitsOf(got.hours), bitsOf(p.shown.hours));
        EXPECT_EQ(bitsOf(got.minutes), bitsOf(p.shown.minutes));
        EXPECT_EQ(bitsOf(got.seconds), bitsOf(p.shown.seconds));

        // Runs the same input with the intermediates that are too short. If this gave the right
        // seconds as well, the case would no longer prove that the full significand is needed.
        const Shown wrong =
            p.wrongPrecision == 53
                ? convertWithShortIntermediates<double>(p.degrees, p.minutes, p.seconds)
                : convertWithShortIntermediates<float>(p.degrees, p.minutes, p.seconds);
        EXPECT_NE(bitsOf(wrong.seconds), bitsOf(p.shown.seconds));
        (p.wrongPrecision == 53 ? short53 : short24) += 1;
    }
    // The file has to keep at least one case for each of the two widths.
    EXPECT_GT(short53, 0);
    EXPECT_GT(short24, 0);
}

INSTANTIATE_TEST_SUITE_P(BothImplementations, ConversionArithmeticTest,
                         testing::Values(ExtendedImpl::hardware, ExtendedImpl::software),
                         [](const testing::TestParamInfo<ExtendedImpl>& info) {
                             // This becomes part of the test's name, where GoogleTest allows only
                             // letters, digits and underscores.
                             return info.param == ExtendedImpl::hardware ? "hardware" : "software";
                         });

}  // namespace
