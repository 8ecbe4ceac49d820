// The searches behind the precision cases of the conversion arithmetic: where intermediates
// shorter than the extended format's 64-bit significand would change the result line. They take
// minutes and carry the label exhaustive (make exhaustive).

#include <gtest/gtest.h>

#include "conversion_steps.h"
#include "float_bits.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "runtime/extended/extended.h"

namespace {

using conversion_steps::convert;
using conversion_steps::convertWithShortIntermediates;
using conversion_steps::Shown;
using extended::ExtendedImpl;
using extended::ExtendedUnit;

// The search that found the precision cases (about a minute). Both implementations must agree
// everywhere; the 53-bit variant may differ only where a typed value lies very close to zero, and
// never on whole-number coordinates.
TEST(ConversionPrecisionSearch, shortIntermediatesChangeTheLineOnlyNearZero) {
    if (!extended::hardwareExtendedAvailable()) GTEST_SKIP() << "no 80-bit hardware";
    ExtendedUnit hardware(ExtendedImpl::hardware), software(ExtendedImpl::software);
    int differ53 = 0, differ24 = 0;
    auto same = [](Shown a, Shown b) {
        return bitsOf(a.hours) == bitsOf(b.hours) && bitsOf(a.minutes) == bitsOf(b.minutes) &&
               bitsOf(a.seconds) == bitsOf(b.seconds);
    };
    auto examine = [&](float d, float m, float s, bool nearZero) {
        const Shown right = convert(hardware, d, m, s).shown;
        ASSERT_TRUE(same(right, convert(software, d, m, s).shown)) << d << " " << m << " " << s;
        if (!same(right, convertWithShortIntermediates<double>(d, m, s))) {
            ASSERT_TRUE(nearZero) << "53 bits differ at " << d << " " << m << " " << s;
            if (differ53++ < 5) std::printf("53 bits: %.9g %.9g %.9g\n", d, m, s);
        }
        if (!same(right, convertWithShortIntermediates<float>(d, m, s))) {
            if (differ24++ < 5) std::printf("24 bits: %.9g %.9g %.9g\n", d, m, s);
        }
    };
    for (int d = 0; d < 360; d += 7) {  // ordinary whole-number coordinates
        for (int m = 0; m < 60; ++m) {
            for (int s = 0; s < 60; ++s) examine(float(d), float(m), float(s), false);
        }
    }
    EXPECT_EQ(differ53, 0);
    for (int e = 15; e <= 22; ++e) {  // about -k E-e, with tenths of minutes or seconds
        for (int k = 1; k <= 9; ++k) {
            const float tiny = -float(k) * std::pow(10.0f, -float(e));
            for (int tenths = 0; tenths < 600; ++tenths) {
                for (int s = 0; s < 60; s += 5) {
                    examine(tiny, float(tenths) / 10, float(s), true);
                    examine(float(15 * (s / 5)), tiny, float(tenths) / 10, true);
                }
            }
        }
    }
    std::printf("53 bits differ %d times, 24 bits %d times\n", differ53, differ24);
    EXPECT_GT(differ53, 0);
    EXPECT_GT(differ24, 0);
}

#if GEOTIME_HARDWARE_EXTENDED
// Over every single: the divisions by 15 and the shown seconds come out the same with
// 53-bit intermediates, so only the fraction carries need the full significand. Plain
// long double stands for the 64-bit arithmetic here (the unit's flag handling would make
// the sweep an hour long); the differential test ties both units to it.
TEST(ConversionPrecisionSearch, divisionsAndShownSecondsNeedOnly53Bits) {
    std::uint64_t differ = 0;
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFF; ++bits) {
        const float x = floatFromBits(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(x)) continue;
        const long double full = x;
        const double wide = x;
        differ += bitsOf(static_cast<float>(full / 15)) != bitsOf(static_cast<float>(wide / 15));
        differ += bitsOf(static_cast<float>(std::floor(full * 1000) / 1000)) !=
                  bitsOf(static_cast<float>(std::floor(wide * 1000) / 1000));
    }
    EXPECT_EQ(differ, 0u);
}
#endif

}  // namespace
