#include "console/numbers/number_text.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstring>

#include "runtime/extended/binary32.h"
#include "runtime/extended/bit_cast.h"
#include "runtime/extended/uint128.h"

namespace console {
namespace {

using extended::Uint128;

namespace binary32 = extended::binary32;

// The invalid-operation result of the floating-point unit: sign set, quiet, payload zero.
constexpr std::uint32_t defaultNotANumber =
    binary32::signBit | binary32::infinityBits | binary32::quietBit;
static_assert(defaultNotANumber == 0xFFC00000u);

constexpr std::uint64_t tenTo15 = 1'000'000'000'000'000;
constexpr std::uint64_t tenTo16 = 10 * tenTo15;
constexpr std::uint64_t tenTo9 = 1'000'000'000;

// The intermediate goes from 16 digits to 7: the 9 digits dropped.
constexpr int droppedDigits = intermediateDigits - shownDigits;
static_assert(droppedDigits == 9);

// 5^s as three 64-bit words, least significant first. The scale factor 10^s of a single reaches
// 10^61 (the smallest subnormal, about 1.4E-45, times 10^60 or 10^61), and 5^61 < 2^142.
constexpr int maxFivePower = 61;
struct PowerOfFive {
    std::uint64_t word[3];
};
constexpr std::array<PowerOfFive, maxFivePower + 1> powersOfFive = [] {
    std::array<PowerOfFive, maxFivePower + 1> table{};
    PowerOfFive power{{1, 0, 0}};
    for (PowerOfFive& entry : table) {
        entry = power;
        std::uint64_t carry = 0;
        for (std::uint64_t& word : power.word) {
            const Uint128 product = Uint128::product(word, 5) + carry;
            word = product.low();
            carry = product.high();
        }
    }
    return table;
}();

// magnitude = digits × 10^exponent, digits in [10^15, 10^16)
struct Intermediate {
    std::uint64_t digits;
    int exponent;
};

// The exact value significand × 2^binaryExponent (significand in [1, 2^24)) rounded half up to
// 16 significant digits. Scaling by 10^s in exact integer arithmetic: the scaled value is
// significand × 5^s × 2^(binaryExponent + s), whose integer part and the one bit below it are
// all that rounding half up needs.
Intermediate sixteenDigits(std::uint32_t significand, int binaryExponent) {
    const int topBit = binaryExponent + static_cast<int>(std::bit_width(significand)) - 1;
    // floor(topBit × log10 2), exact over this range: the decimal exponent of the value or one less
    const int estimate = (topBit * 78913) >> 18;
    int scale = intermediateDigits - 1 - estimate;

    std::uint64_t scaled;  // floor(value × 10^scale): 16 digits, or 17 when the estimate was low
    bool halfOrMore;       // what was cut off is at least half a unit of the last digit
    if (scale >= 0) {
        const PowerOfFive& five = powersOfFive[static_cast<std::size_t>(scale)];
        const int shift = binaryExponent + scale;
        if (shift >= 0) {
            // A whole number below 10^17, so the product and 5^scale both fit in one word.
            scaled = (significand * five.word[0]) << shift;
            halfOrMore = false;
        } else {
            // product = high × 2^64 + low, below 2^166
            const Uint128 lowProduct = Uint128::product(significand, five.word[0]);
            const Uint128 high = Uint128::product(significand, five.word[1]) + lowProduct.high() +
                                 Uint128(significand * five.word[2], 0);
            const int cut = -shift - 1;  // keep the bits from the one below the unit up
            Uint128 kept;
            if (cut >= 64) {
                kept = high >> (cut - 64);
            } else {
                // The product is below 2^121 here (a 17-digit result shifted by at most 64 bits),
                // so high fits in its lower word.
                kept = Uint128(high.low(), lowProduct.low()) >> cut;
            }
            scaled = (kept >> 1).low();
            halfOrMore = (kept.low() & 1) != 0;
        }
    } else {
        // value ≥ 10^16 is a whole number m × 2^e with e ≥ 31: divide m × 2^(e-j) by 5^j, j ≤ 23.
        const int fivePower = -scale;
        const std::uint64_t divisor = powersOfFive[static_cast<std::size_t>(fivePower)].word[0];
        const Uint128 numerator = Uint128(significand) << (binaryExponent - fivePower);
        const Uint128::Division division = numerator.dividedBy(divisor);
        scaled = division.quotient.low();
        const std::uint64_t remainder = division.remainder;
        halfOrMore = 2 * remainder >= divisor;  // divisor < 2^54: no overflow
    }

    if (scaled >= tenTo16) {
        // Seventeen digits: the seventeenth alone decides, since anything below it is less than
        // one of its units.
        halfOrMore = scaled % 10 >= 5;
        scaled /= 10;
        scale -= 1;
    }
    scaled += halfOrMore ? 1 : 0;
    if (scaled == tenTo16) {
        scaled = tenTo15;
        scale -= 1;
    }
    return {scaled, -scale};
}

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int digitCount(std::uint32_t digits) {
    int count = 1;
    for (std::uint32_t limit = 10; count < 10 && digits >= limit; limit *= 10) ++count;
    return count;
}

// Writes the count decimal digits of digits to out.
void writeDigits(std::uint32_t digits, int count, char* out) {
    char* end = out + count;
    while (digits >= 100) {
        end -= 2;
        std::memcpy(end, digitPairs + 2 * (digits % 100), 2);
        digits /= 100;
    }
    if (digits >= 10) {
        end -= 2;
        std::memcpy(end, digitPairs + 2 * digits, 2);
    } else {
        *--end = static_cast<char>('0' + digits);
    }
}

std::size_t layOut(const DecimalDigits& number, char* out) {
    char digits[shownDigits + 1];
    const int count = digitCount(number.digits);
    assert(count <= shownDigits);
    writeDigits(number.digits, count, digits);
    const auto size = [](int n) { return static_cast<std::size_t>(n); };

    char* next = out;
    *next++ = number.negative ? '-' : ' ';
    const int beforePoint = number.exponent + count;
    if (usesFixedNotation(count, number.exponent)) {
        if (number.exponent >= 0) {
            std::memcpy(next, digits, size(count));
            next += count;
            std::memset(next, '0', size(number.exponent));
            next += number.exponent;
        } else if (beforePoint > 0) {
            std::memcpy(next, digits, size(beforePoint));
            next += beforePoint;
            *next++ = '.';
            std::memcpy(next, digits + beforePoint, size(count - beforePoint));
            next += count - beforePoint;
        } else {
            *next++ = '.';
            std::memset(next, '0', size(-beforePoint));
            next += -beforePoint;
            std::memcpy(next, digits, size(count));
            next += count;
        }
    } else {
        *next++ = digits[0];
        if (count > 1) {
            *next++ = '.';
            std::memcpy(next, digits + 1, size(count - 1));
            next += count - 1;
        }
        *next++ = 'E';
        const int power = beforePoint - 1;  // -45 to 38 for a single
        *next++ = power < 0 ? '-' : '+';
        const int magnitude = power < 0 ? -power : power;
        std::memcpy(next, digitPairs + 2 * magnitude, 2);
        next += 2;
    }
    return static_cast<std::size_t>(next - out);
}

// Infinity and not-a-number: the five characters stand where the digits would, one before the
// point, as the fixed layout of one whole digit would place them.
std::size_t layOutNotFinite(std::uint32_t bits, char* out) {
    const char* text = "1.#NAN";
    if ((bits & binary32::fractionMask) == 0) {
        text = "1.#INF";
    } else if (bits == defaultNotANumber) {
        text = "1.#IND";
    }
    out[0] = (bits & binary32::signBit) != 0 ? '-' : ' ';
    std::memcpy(out + 1, text, 6);
    return 7;
}

}  // namespace

DecimalDigits significantDigits(float value) {
    assert(std::isfinite(value));
    const auto bits = extended::bitCast<std::uint32_t>(value);
    const binary32::Fields fields = binary32::fieldsOf(bits);
    std::uint32_t significand = fields.fraction;
    int binaryExponent = binary32::lastPlaceOfSubnormals;
    if (fields.exponent != 0) {
        significand |= std::uint32_t{1} << binary32::fractionBits;
        binaryExponent = fields.exponent - binary32::exponentBias - binary32::fractionBits;
    } else if (significand == 0) {
        return {0, 0, false};
    }

    const Intermediate intermediate = sixteenDigits(significand, binaryExponent);
    // Seven digits: the eighth digit of the intermediate decides, half up. A carry out of the
    // first digit gives 10^7, which the stripping of zeros turns into the single digit 1.
    auto digits = static_cast<std::uint32_t>((intermediate.digits + 5 * (tenTo9 / 10)) / tenTo9);
    int exponent = intermediate.exponent + droppedDigits;
    while (digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    return {digits, exponent, value < 0};
}

std::size_t formatSingle(float value, char* out) {
    const auto bits = extended::bitCast<std::uint32_t>(value);
    if ((bits & binary32::exponentMask) == binary32::exponentMask)
        return layOutNotFinite(bits, out);
    return layOut(significantDigits(value), out);
}

std::string formatSingle(float value) {
    char text[maxNumberText];
    return std::string(text, formatSingle(value, text));
}

}  // namespace console
