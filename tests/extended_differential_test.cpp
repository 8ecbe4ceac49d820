// The portable extended arithmetic against the processor's, bit for bit, flags included.

#include <gtest/gtest.h>

#include "float_bits.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "runtime/extended/extended.h"

#if GEOTIME_HARDWARE_EXTENDED

namespace {

using extended::Extended;
using extended::FloatFlags;
using extended::Ordering;
namespace hw = extended::hardware;
namespace sw = extended::software;

// Both seeded tests loop this many times; a heavy build runs fifty times as many pairs.
constexpr int pairsPerOperation = GEOTIME_HEAVY_TESTS ? 1'000'000 : 20'000;

std::string describe(Extended x) {
    char text[48];
    // The text needs 22 characters and a terminator, so 48 bytes are ample. Minus one, for
    // example, prints as -3FFF:8000000000000000.
    std::snprintf(text, sizeof text, "%c%04X:%016" PRIX64, x.negative ? '-' : '+', x.exponent,
                  x.significand);
    return text;
}

// Each flag has a fixed place, with a dash when it is clear: overflow alone reads "--O".
std::string describe(FloatFlags f) {
    return std::string(f.invalid ? "I" : "-") + (f.divideByZero ? "Z" : "-") +
           (f.overflow ? "O" : "-");
}

// Seeded operands, weighted towards the values where rounding and special cases live.
class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : random(seed) {}

    float nextFloat() {
        switch (below(6)) {
            case 0:
                // Any bit pattern at all, so infinities and NaNs, signalling ones included, turn
                // up here too.
                return floatFromBits(static_cast<std::uint32_t>(random()));
            case 1:
                return pick(specialFloats);
            case 2:  // next to a power of two
                // The power runs from -149 to 127, which is from the smallest subnormal single to
                // the highest power of two a single can hold.
                return nudge(std::ldexp(1.0f, static_cast<int>(below(277)) - 149));
            case 3:  // next to a whole number
                // Drawing the bit width first makes small numbers as common as large ones. The
                // bound is at most 2^24, so the conversion to float is exact.
                return nudge(static_cast<float>(below(1u << (1 + below(24)))));
            case 4:  // a subnormal
                // The mask clears the eight exponent bits and keeps the sign and the 23 fraction
                // bits; a fraction of 0 gives a signed zero.
                return floatFromBits(static_cast<std::uint32_t>(random() & 0x807FFFFF));
            default: {
                const float f = pick(specialFloats);
                return below(2) != 0 ? -f : f;
            }
        }
    }

    // A finite value with a 53-bit significand, as wide as a double's, anywhere in its range.
    Extended nextDoubleWide() {
        // The unbiased exponent lies in -1022..1023, the range of a normal double.
        const auto exponent =
            static_cast<std::uint16_t>(Extended::exponentBias - 1022 + below(2046));
        // Clearing the low 11 of 64 bits leaves 53, and the integer bit is forced on so that the
        // value is normal.
        const std::uint64_t significand = (random() | Extended::integerBit) & ~std::uint64_t{0x7FF};
        return {(random() & 1) != 0, exponent, significand};
    }

    // A whole number of up to 64 bits.
    Extended nextWhole() {
        // The random shift spreads the widths from 64 bits down to one, and can also leave
        // nothing.
        const std::uint64_t magnitude = random() >> below(64);
        // Zero has to leave here: countl_zero would give 64, and shifting a 64-bit value by 64 is
        // undefined.
        if (magnitude == 0) return {};
        // Moves the leading one up to the integer bit and lets the exponent make up for it. For 5
        // the shift is 61, so the exponent is the bias + 2 and the significand 0xA000000000000000,
        // which is 1.25 * 4.
        const int shift = std::countl_zero(magnitude);
        return {(random() & 1) != 0,
                static_cast<std::uint16_t>(Extended::exponentBias + 63 - shift),
                magnitude << shift};
    }

    // An extended operand, canonical unless it is a NaN with a random payload.
    Extended next() {
        // Flags raised while an operand is being made are dropped; agreeOn gives each operation
        // its own.
        FloatFlags ignored;
        switch (below(10)) {
            case 0:
            case 1:
            case 2:
                return sw::fromFloat(nextFloat(), ignored);
            case 3:
                return nextDoubleWide();
            case 4:
                return nextWhole();
            case 5: {  // anywhere in the format's range
                // The exponent stops at 0x7FFE, so this case yields no infinity or NaN.
                Extended x{(random() & 1) != 0, static_cast<std::uint16_t>(below(0x7FFF)),
                           random() | Extended::integerBit};
                // With exponent 0 a set integer bit would be a pseudo-subnormal, which is not
                // canonical, so it is cleared to leave a true subnormal or zero.
                if (x.exponent == 0) x.significand &= ~Extended::integerBit;
                return x;
            }
            case 6: {  // at the ends of the range, where results overflow or go subnormal
                const auto e =
                    static_cast<std::uint16_t>(below(2) ? below(70) : 0x7FFE - below(70));
                Extended x{(random() & 1) != 0, e, random() | Extended::integerBit};
                if (x.exponent == 0) x.significand &= ~Extended::integerBit;
                return x;
            }
            case 7:
            case 8: {  // a full 64-bit significand from an exact product or quotient
                const Extended a = sw::fromFloat(nextFloat(), ignored);
                const Extended b = nextDoubleWide();
                // A 24-bit significand times a 53-bit one can need 77 bits, and a quotient may
                // never end, so rounding fills all 64. The software makes the operand, but both
                // implementations then receive the same one.
                return below(2) ? sw::div(a, b, ignored) : sw::mul(a, b, ignored);
            }
            default:
                // One draw in forty in all: a quarter of this tenth case.
                if (below(4) == 0) {  // a quiet NaN with a payload
                    return {(random() & 1) != 0, Extended::maxExponent,
                            random() | Extended::integerBit | Extended::quietBit};
                }
                return sw::fromFloat(pick(constants), ignored);
        }
    }

private:
    // Among these are both neighbours of 1, the smallest and the largest subnormal, and the
    // smallest normal, FLT_MIN.
    static constexpr std::array<float, 14> specialFloats = {0.0f,
                                                            -0.0f,
                                                            0x1p-149f,
                                                            0x1.fffffcp-127f,
                                                            FLT_MIN,
                                                            FLT_MAX,
                                                            std::numeric_limits<float>::infinity(),
                                                            std::numeric_limits<float>::quiet_NaN(),
                                                            0x1.000002p0f,
                                                            0x1.fffffep-1f,
                                                            15.0f,
                                                            60.0f,
                                                            1.0f,
                                                            1000.0f};
    static constexpr std::array<float, 5> constants = {15.0f, 60.0f, 1.0f, 1000.0f, -1.0f};

    // n must not be 0. The plain remainder, unlike the standard distributions, gives the same
    // numbers with every library, so a seed always names the same operands.
    std::uint64_t below(std::uint64_t n) { return random() % n; }

    template <std::size_t N>
    float pick(const std::array<float, N>& values) {
        return values[static_cast<std::size_t>(below(N))];
    }

    // A few units in the last place either way, or an exact step of 2^-k.
    template <class T>
    T nudge(T value) {
        // From -3 to 3; only one of the two loops below runs, and neither does for 0.
        const int steps = static_cast<int>(below(7)) - 3;
        T result = value;
        // The callers pass values of zero or more, so value * 4 + 1 lies above and -value * 4 - 1
        // below. The 1 keeps the target different from the value when that is 0.
        for (int i = 0; i < steps; ++i) result = std::nextafter(result, value * 4 + 1);
        for (int i = 0; i > steps; --i) result = std::nextafter(result, -value * 4 - 1);
        // The sum is rounded to T, so a step far below the last place vanishes: 1000 + 2^-30 stays
        // 1000 in a single.
        if (below(4) == 0) result += std::ldexp(T{1}, -static_cast<int>(below(40)));
        return (random() & 1) != 0 ? -result : result;
    }

    std::mt19937_64 random;
};

enum class Binary : std::uint8_t { add, sub, mul, div };

Extended apply(bool hardware, Binary op, Extended a, Extended b, FloatFlags& f) {
    switch (op) {
        case Binary::add:
            return hardware ? hw::add(a, b, f) : sw::add(a, b, f);
        case Binary::sub:
            return hardware ? hw::sub(a, b, f) : sw::sub(a, b, f);
        case Binary::mul:
            return hardware ? hw::mul(a, b, f) : sw::mul(a, b, f);
        case Binary::div:
            return hardware ? hw::div(a, b, f) : sw::div(a, b, f);
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

// Every operation on one pair; returns false after reporting the first disagreement.
bool agreeOn(Extended a, Extended b) {
    static constexpr std::array<std::pair<Binary, const char*>, 4> binaries = {
        {{Binary::add, "add"}, {Binary::sub, "sub"}, {Binary::mul, "mul"}, {Binary::div, "div"}}};
    for (const auto& [op, name] : binaries) {
        // Fresh flags for each operation, so that a difference belongs to the operation named in
        // the report and not to an earlier one.
        FloatFlags hf, sf;
        const Extended h = apply(true, op, a, b, hf), s = apply(false, op, a, b, sf);
        if (!(h == s) || !(hf == sf)) {
            ADD_FAILURE() << name << "(" << describe(a) << ", " << describe(b) << "): hardware "
                          << describe(h) << " " << describe(hf) << ", software " << describe(s)
                          << " " << describe(sf);
            return false;
        }
    }
    {
        FloatFlags hf, sf;
        const Ordering h = hw::compare(a, b, hf), s = sw::compare(a, b, sf);
        if (h != s || !(hf == sf)) {
            ADD_FAILURE() << "compare(" << describe(a) << ", " << describe(b) << "): hardware "
                          << static_cast<int>(h) << " " << describe(hf) << ", software "
                          << static_cast<int>(s) << " " << describe(sf);
            return false;
        }
    }
    {
        FloatFlags hf, sf;
        // This check and the next take one operand and look at a alone; b gets its turn only where
        // a caller also passes it first.
        const Extended h = hw::wholePart(a, hf), s = sw::wholePart(a, sf);
        if (!(h == s) || !(hf == sf)) {
            ADD_FAILURE() << "wholePart(" << describe(a) << "): hardware " << describe(h) << " "
                          << describe(hf) << ", software " << describe(s) << " " << describe(sf);
            return false;
        }
    }
    {
        FloatFlags hf, sf;
        // Compared as bits, because as floats a NaN would differ from itself and -0 would equal
        // +0.
        const auto h = bitsOf(hw::toFloat(a, hf)), s = bitsOf(sw::toFloat(a, sf));
        if (h != s || !(hf == sf)) {
            ADD_FAILURE() << "toFloat(" << describe(a) << "): hardware " << std::hex << h << " "
                          << describe(hf) << ", software " << s << " " << describe(sf);
            return false;
        }
    }
    return true;
}

TEST(ExtendedDifferential, bothImplementationsAgreeOnSeededOperands) {
    // The code being compiled in does not mean that the processor running it can do the
    // arithmetic, so that is asked at run time.
    if (!extended::hardwareExtendedAvailable()) GTEST_SKIP() << "no 80-bit hardware";
    OperandSource source(20240613);
    for (int i = 0; i < pairsPerOperation; ++i) {
        const Extended a = source.next(), b = source.next();
        // Stops at the first disagreement, since one fault would otherwise be reported for
        // thousands of pairs.
        if (!agreeOn(a, b)) break;
    }
}

TEST(ExtendedDifferential, conversionsIntoTheFormatAgree) {
    if (!extended::hardwareExtendedAvailable()) GTEST_SKIP() << "no 80-bit hardware";
    OperandSource source(77);
    for (int i = 0; i < pairsPerOperation; ++i) {
        FloatFlags hf, sf;
        // Raw singles go straight into both conversions here and the flags are compared, whereas
        // next() discards the flags of its conversions.
        const float f = source.nextFloat();
        const Extended hx = hw::fromFloat(f, hf), sx = sw::fromFloat(f, sf);
        if (!(hx == sx) || !(hf == sf)) {
            ADD_FAILURE() << std::hex << "float " << bitsOf(f) << ": hardware " << describe(hx)
                          << " " << describe(hf) << ", software " << describe(sx) << " "
                          << describe(sf);
            break;
        }
    }
}

// Every pair of a set of encodings, the refused ones and signalling NaNs among them.
TEST(ExtendedDifferential, bothImplementationsAgreeOnEveryPairOfSpecialEncodings) {
    if (!extended::hardwareExtendedAvailable()) GTEST_SKIP() << "no 80-bit hardware";
    constexpr std::uint64_t i = Extended::integerBit, q = Extended::quietBit;
    constexpr std::uint16_t top = Extended::maxExponent;
    // The fields are sign, biased exponent and significand. For 15, 0x4002 - 0x3FFF = 3 and
    // 0xF000000000000000 is 1.875, and 1.875 * 8 = 15.
    const Extended encodings[] = {
        {false, 0, 0},                        // +0
        {true, 0, 0},                         // -0
        {false, 0, 1},                        // smallest subnormal
        {true, 0, i - 1},                     // largest subnormal
        {false, 0, i | 5},                    // pseudo-subnormal
        {false, 1, i},                        // smallest normal
        {false, 0x3FFF, i},                   // 1
        {true, 0x3FFF, i},                    // -1
        {false, 0x3FFE, i | 1},               // just above 1/2
        {false, 0x4002, 0xF000000000000000},  // 15
        {false, 0x7FFE, ~std::uint64_t{0}},   // largest finite
        {false, top, i},                      // +infinity
        {true, top, i},                       // -infinity
        {false, top, i | q},                  // default-like quiet NaN, positive
        {true, top, i | q | 7},               // quiet NaN with payload
        {false, top, i | 3},                  // signalling NaN
        {true, top, i | 9},                   // signalling NaN, larger payload
        {false, 0x4000, q},                   // unnormal
        {false, top, 0},                      // pseudo-infinity
        {true, top, q | 1},                   // pseudo-NaN
    };
    // The full square, 400 pairs, covers both orders of two operands, which matters when both are
    // NaNs and one has to be chosen for the result.
    for (const Extended& a : encodings) {
        for (const Extended& b : encodings) {
            if (!agreeOn(a, b)) return;
        }
    }
}

}  // namespace

#endif  // GEOTIME_HARDWARE_EXTENDED
