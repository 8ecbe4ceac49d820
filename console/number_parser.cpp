#include "console/number_parser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "console/bit_cast.h"
#include "runtime/run_state.h"

namespace console {

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr int significandBits = 64;  // the intermediate's significand
constexpr int doubleBits = 53;
constexpr int singleBits = 24;
constexpr int singleMinExponent = -149;  // the last place of the smallest subnormal single
constexpr std::uint32_t singleInfinity = 0x7F800000;
constexpr int maxDigits = 18;  // significant digits of a mantissa kept

// The decimal exponents that need arithmetic: with 1 <= digits < 10^18, digits × 10^q is at least
// 10^39 (beyond every single, whatever the roundings) for q > maxPower, and below 10^-46 (less
// than half the smallest subnormal single) for q < minPower.
constexpr int minPower = -63;
constexpr int maxPower = 38;

// ---- The power table ----------------------------------------------------------------------

// 10^q ≈ (hi·2^64 + lo) · 2^exponent with the 128-bit mantissa's top bit set; exact for q >= 0
// (5^38 < 2^89), truncated toward zero for q < 0.
struct Power128 {
    std::uint64_t hi;
    std::uint64_t lo;
    int exponent;
};

// Compile-time only: a 320-bit number in 32-bit limbs, least significant first.
using Limbs32 = std::array<std::uint32_t, 10>;

constexpr void multiplySmall(Limbs32& a, std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : a) {
        const std::uint64_t t = std::uint64_t{limb} * m + carry;
        limb = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
}

constexpr void divideSmall(Limbs32& a, std::uint32_t d) {
    std::uint64_t remainder = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const std::uint64_t t = (remainder << 32) | a[i];
        a[i] = static_cast<std::uint32_t>(t / d);
        remainder = t % d;
    }
}

constexpr int bitLength(const Limbs32& a) {
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != 0) return static_cast<int>(32 * i + std::bit_width(a[i]));
    }
    return 0;
}

constexpr void shiftLeft(Limbs32& a, int bits) {
    for (int b = 0; b < bits; ++b) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : a) {
            const std::uint32_t out = limb >> 31;
            limb = (limb << 1) | carry;
            carry = out;
        }
    }
}

constexpr Power128 makePower(int q) {
    Limbs32 five{};
    five[0] = 1;
    for (int i = 0; i < (q < 0 ? -q : q); ++i) multiplySmall(five, 5);
    const int fiveBits = bitLength(five);
    Limbs32 m{};
    int exponent = 0;
    if (q >= 0) {
        // 10^q = 5^q · 2^q, 5^q shifted up to fill 128 bits.
        m = five;
        shiftLeft(m, 128 - fiveBits);
        exponent = q - (128 - fiveBits);
    } else {
        // 10^q = 2^q / 5^-q ≈ floor(2^(127 + fiveBits) / 5^-q) · 2^(q - 127 - fiveBits); the
        // quotient lies in [2^127, 2^128) because 5^-q lies in [2^(fiveBits-1), 2^fiveBits).
        const int bit = 127 + fiveBits;
        m[static_cast<std::size_t>(bit / 32)] = std::uint32_t{1} << (bit % 32);
        for (int i = 0; i < -q; ++i) divideSmall(m, 5);  // floor(floor(a/5)/5) = floor(a/25)
        exponent = q - 127 - fiveBits;
    }
    return Power128{(std::uint64_t{m[3]} << 32) | m[2], (std::uint64_t{m[1]} << 32) | m[0],
                    exponent};
}

constexpr auto powers = [] {
    std::array<Power128, maxPower - minPower + 1> table{};
    for (int q = minPower; q <= maxPower; ++q) {
        table[static_cast<std::size_t>(q - minPower)] = makePower(q);
    }
    return table;
}();

static_assert(powers[static_cast<std::size_t>(-minPower)].hi == 0x8000000000000000u &&
              powers[static_cast<std::size_t>(-minPower)].lo == 0 &&
              powers[static_cast<std::size_t>(-minPower)].exponent == -127);

// ---- Exact comparison near a rounding boundary --------------------------------------------

// A 320-bit number in 64-bit limbs, least significant first. Enough for c · 5^63 with c < 2^66.
using Limbs64 = std::array<std::uint64_t, 5>;

void multiplySmall(Limbs64& a, std::uint64_t m) {
    Uint128 carry = 0;
    for (std::uint64_t& limb : a) {
        const Uint128 t = Uint128{limb} * m + carry;
        limb = static_cast<std::uint64_t>(t);
        carry = t >> 64;
    }
}

void shiftLeft(Limbs64& a, int bits) {
    const auto words = static_cast<std::size_t>(bits / 64);
    const int rest = bits % 64;
    for (std::size_t i = a.size(); i-- > 0;) {
        std::uint64_t v = 0;
        if (i >= words) {
            v = a[i - words] << rest;
            if (rest != 0 && i > words) v |= a[i - words - 1] >> (64 - rest);
        }
        a[i] = v;
    }
}

int compare(const Limbs64& a, const Limbs64& b) {
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// Sign of digits · 10^q − c · 2^e, for q < 0 (so 10^q = 2^q / 5^-q).
int compareWithBoundary(std::uint64_t digits, int q, Uint128 c, int e) {
    // digits · 2^(q−e) against c · 5^−q, both sides as integers.
    Limbs64 left{digits};
    Limbs64 right{static_cast<std::uint64_t>(c), static_cast<std::uint64_t>(c >> 64)};
    constexpr std::uint64_t fivePow27 = 7450580596923828125u;  // the largest power of 5 below 2^63
    int k = -q;
    for (; k >= 27; k -= 27) multiplySmall(right, fivePow27);
    for (; k > 0; --k) multiplySmall(right, 5);
    const int shift = q - e;
    if (shift >= 0) {
        shiftLeft(left, shift);
    } else {
        shiftLeft(right, -shift);
    }
    return compare(left, right);
}

// Rounds m to the nearest multiple of 2^drop, ties to even; returns the multiple / 2^drop.
// Without a jump: whether a value rounds up is as good as random, so a branch would be
// mispredicted half the time. requires 0 < drop < 63
constexpr std::uint64_t roundOff(std::uint64_t m, int drop) {
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const std::uint64_t rest = m & ((half << 1) - 1);
    const std::uint64_t kept = m >> drop;
    // Up when rest + (kept & 1) > half: the difference below then wraps to a set top bit.
    return kept + ((half - rest - (kept & 1)) >> 63);
}

float signedZero(bool negative) {
    return negative ? -0.0f : 0.0f;
}

// The rare case of the rounding to 64 bits: for q < 0 the estimate h (the true value lies in
// [h, h + 3) units of 2^(e - 64)) is within nearBoundary of a multiple of half a unit. Returns
// the rounded significand, 2^63 to 2^64, as a 128-bit number.
[[gnu::noinline]] Uint128 roundNearBoundary(Uint128 h, std::uint64_t nearBoundary,
                                            std::uint64_t digits, int q, int e) {
    // c: the nearest multiple of half a unit, counted in half units. An even one is a
    // representable value that the true value cannot leave; an odd one is a midpoint.
    const std::uint64_t belowHalf = static_cast<std::uint64_t>(h) & ((std::uint64_t{1} << 63) - 1);
    Uint128 c = (h >> 63) + (belowHalf < nearBoundary ? 0 : 1);
    if ((c & 1) != 0) {
        const int sign = compareWithBoundary(digits, q, c, e - 1);
        if (sign > 0 || (sign == 0 && ((c >> 1) & 1) != 0)) ++c;  // up, or the even one
    }
    return c >> 1;
}

// digits · 10^exponent to single: once to 64 bits, then to double, then to single. The first
// rounding multiplies by a truncated 128-bit power of ten (the Eisel-Lemire scheme, here for a
// 64-bit result) and settles the rare estimate too close to call by exact comparison.
[[gnu::always_inline]] inline detail::RoundedSingle convertDecimal(std::uint64_t digits,
                                                                   std::int64_t exponent,
                                                                   bool negative,
                                                                   std::uint64_t nearBoundary) {
    detail::RoundedSingle result;
    if (digits == 0 || exponent < minPower) [[unlikely]] {
        result.value = signedZero(negative);
        return result;
    }
    if (exponent > maxPower) [[unlikely]] {
        result.overflow = true;
        return result;
    }
    const int q = static_cast<int>(exponent);
    const Power128& power = powers[static_cast<std::size_t>(q - minPower)];

    // The product of the normalised digits and the 128-bit power, 192 bits: h·2^64 + l.
    const int leading = std::countl_zero(digits);
    const std::uint64_t w = digits << leading;
    const Uint128 low = Uint128{w} * power.lo;
    const Uint128 high = Uint128{w} * power.hi;
    Uint128 h = high + (low >> 64);
    std::uint64_t l = static_cast<std::uint64_t>(low);
    int e = power.exponent - leading + 64;  // the weight of h's lowest bit
    // Normalise to h's top bit, again without a jump.
    const auto top = static_cast<std::uint64_t>(h >> 127);
    const int shift = static_cast<int>(1 - top);
    const std::uint64_t carryIn = (l >> 63) & (1 - top);
    h = (h << shift) | carryIn;
    l <<= shift;
    e -= shift;

    // Round h to its upper 64 bits. For q < 0 the truncated power puts the true value in
    // [h, h + 3) units of 2^e; only a boundary inside that range needs an exact look.
    constexpr std::uint64_t halfUnit = std::uint64_t{1} << 63;
    std::uint64_t significand = static_cast<std::uint64_t>(h >> 64);
    const std::uint64_t below = static_cast<std::uint64_t>(h);
    const std::uint64_t belowHalf = below & (halfUnit - 1);
    e += significandBits;  // now the weight of the significand's lowest bit
    const bool nearMidpoint =
        (q < 0) & ((belowHalf < nearBoundary) | (belowHalf > halfUnit - nearBoundary));
    if (nearMidpoint) [[unlikely]] {
        const Uint128 c = roundNearBoundary(h, nearBoundary, digits, q, e);
        significand = static_cast<std::uint64_t>(c);
        if ((c >> 64) != 0) {
            significand = halfUnit;
            ++e;
        }
    } else {
        // Ties to even. For q >= 0 the product is exact and l holds its last bits; for q < 0
        // belowHalf is not 0 here, so the value lies strictly off the midpoint.
        significand +=
            (below >> 63) & static_cast<std::uint64_t>((belowHalf | l | (significand & 1)) != 0);
        if (significand == 0) [[unlikely]] {  // carried to 2^64
            significand = halfUnit;
            ++e;
        }
    }

    // To double. The value lies between 10^-64 and 10^39: no double overflow or underflow.
    constexpr int toDouble = significandBits - doubleBits;
    // m may have rounded up to 2^53, a power of two, which the step to single reads exactly
    // whatever its drop: no renormalising needed.
    const std::uint64_t m = roundOff(significand, toDouble);
    e += toDouble;

    // To single, gradually underflowing below 2^-126.
    const int drop = std::max(doubleBits - singleBits, singleMinExponent - e);
    if (drop > doubleBits) [[unlikely]] {  // below 2^-150, under half the smallest subnormal
        result.value = signedZero(negative);
        return result;
    }
    const std::uint64_t f = roundOff(m, drop);
    // f carries the hidden bit, so it adds one to the biased exponent of a normal value; a
    // carry of the rounding to 2^24 (or to 2^23 from a subnormal) adds one more, as it must.
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(e + drop - singleMinExponent) << (singleBits - 1)) + f;
    if (bits >= singleInfinity) [[unlikely]] {
        result.overflow = true;
        return result;
    }
    result.value =
        bitCast<float>(static_cast<std::uint32_t>(bits) | (negative ? std::uint32_t{1} << 31 : 0));
    return result;
}

}  // namespace

namespace detail {

RoundedSingle decimalToSingle(std::uint64_t digits, std::int64_t exponent, bool negative,
                              std::uint64_t nearBoundary) {
    return convertDecimal(digits, exponent, negative, nearBoundary);
}

}  // namespace detail

namespace {

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
// One test for space, tab, line feed and carriage return.
constexpr bool isDecimalBlank(char c) {
    constexpr std::uint64_t blanks = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\r';
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && ((blanks >> u) & 1) != 0;
}
constexpr char capital(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
// 0 to 9 for a digit, 10 or more for any other character.
constexpr unsigned digitValue(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// The line as the scanners see it: 0 past its end, and a zero byte ends it as well.
struct Line {
    const char* text;
    std::size_t size;
    char at(std::size_t i) const { return i < size ? text[i] : '\0'; }
};

// Eight digit characters from i on, read in one word (SWAR); false when there are not eight.
bool eightDigits(Line line, std::size_t i, std::uint64_t& value) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        if (line.size - i < 8) return false;
        std::uint64_t v = 0;
        std::memcpy(&v, line.text + i, sizeof v);
        // Each byte 0x30 to 0x39: high nibble 3, and adding 6 leaves it 3.
        constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0u;
        if (((v & high) | (((v + 0x0606060606060606u) & high) >> 4)) != 0x3333333333333333u) {
            return false;
        }
        v -= 0x3030303030303030u;
        v = v * 10 + (v >> 8);  // pairs of digits in bytes 0, 2, 4 and 6
        constexpr std::uint64_t pairs = 0x000000FF000000FFu;
        value = ((v & pairs) * (100 + (1000000ull << 32)) +
                 ((v >> 16) & pairs) * (1 + (10000ull << 32))) >>
                32;
        return true;
    }
}

ScannedNumber finish(Line line, std::size_t i, ScannedNumber r) {
    r.next = i;
    r.found = capital(line.at(i));
    return r;
}

// Whether digits · 10^q (0 < digits < 10^18), rounded to a 64-bit significand, reaches the
// largest double. The least value that does is Y = (2^53 - 1) · 2^971 - 2^959 (the tie below the
// largest double goes to it, whose significand is even). Y has 309 decimal digits, its first 18
// are yDigits, and 10 is the largest power of ten that divides it; so the value reaches Y exactly
// when digits exceeds the first 309 - q digits of Y. Below q = 291 the value stays under 10^308.
constexpr bool reachesLargestDouble(std::uint64_t digits, std::int64_t q) {
    constexpr std::uint64_t yDigits = 179769313486231570;
    if (q >= 309) return true;
    if (q < 291) return false;
    std::uint64_t prefix = yDigits;
    for (std::int64_t k = q; k > 291; --k) prefix /= 10;
    return digits > prefix;
}
static_assert(reachesLargestDouble(179769313486231571, 291) &&
              !reachesLargestDouble(179769313486231570, 291) && reachesLargestDouble(2, 308) &&
              !reachesLargestDouble(1, 308) && !reachesLargestDouble(999999999999999999, 290));

// A decimal item from i on; blanks (carriage return included) are skipped between any two of
// its characters and after it.
ScannedNumber scanDecimal(Line line, std::size_t i) {
    const auto skip = [&] {
        while (isDecimalBlank(line.at(i))) ++i;
    };
    skip();
    const char signChar = line.at(i);
    const bool negative = signChar == '-';
    i += static_cast<std::size_t>(negative | (signChar == '+'));

    // The mantissa: value = digits · 10^scale, digits holding at most 18 significant digits.
    std::uint64_t digits = 0;
    int kept = 0;
    std::int64_t scale = 0;
    bool anyDigit = false;
    bool point = false;
    for (;;) {
        const char c = line.at(i);
        if (const unsigned d = digitValue(c); d < 10) {
            anyDigit = true;
            std::uint64_t eight = 0;
            if (kept != 0 && kept <= maxDigits - 8 && eightDigits(line, i, eight)) {
                digits = digits * 100000000 + eight;
                kept += 8;
                if (point) scale -= 8;
                i += 8;
                continue;
            }
            if (kept < maxDigits) {
                digits = digits * 10 + d;
                if (digits != 0) ++kept;  // leading zeros are not significant
                if (point) --scale;
            } else if (!point) {
                ++scale;  // dropped, not rounded, but it still moves the point
            }
            ++i;
        } else if (c == '.') {
            if (point) {
                if (!anyDigit) ++i;  // a second point right after a bare point is skipped
                break;
            }
            point = true;
            ++i;
        } else if (isDecimalBlank(c)) {
            ++i;
        } else {
            break;
        }
    }

    // The exponent, saturated far beyond any scale the line can hold, so that the sum with the
    // scale keeps its meaning for every line.
    bool exponentWritten = false;
    std::int64_t exponent = 0;
    skip();
    if (const char letter = capital(line.at(i)); letter == 'E' || letter == 'D') {
        exponentWritten = true;
        ++i;
        skip();
        const char exponentSign = line.at(i);
        const bool exponentNegative = exponentSign == '-';
        i += static_cast<std::size_t>(exponentNegative | (exponentSign == '+'));
        const std::int64_t limit =
            static_cast<std::int64_t>(std::min<std::uint64_t>(line.size, std::uint64_t{1} << 58)) +
            1000;
        for (;;) {
            const char c = line.at(i);
            if (const unsigned d = digitValue(c); d < 10) {
                exponent = std::min(exponent * 10 + d, limit);
                ++i;
            } else if (isDecimalBlank(c)) {
                ++i;
            } else {
                break;
            }
        }
        if (exponentNegative) exponent = -exponent;
    }

    ScannedNumber r;
    skip();
    const bool tooLarge = digits != 0 && reachesLargestDouble(digits, scale + exponent);
    if (const char c = line.at(i); c == '!' || c == '#') {
        ++i;
    } else if (c == '%' || c == '&') {
        ++i;
        // An integer written as digits only: no point, no exponent, at most 18 digits.
        const std::uint64_t largest = c == '%' ? 32767 : 2147483647;
        if (!anyDigit || point || exponentWritten || scale != 0 ||
            digits > largest + (negative ? 1 : 0)) {
            r.outcome = ParseOutcome::typeMismatch;
        }
    }
    skip();
    // The value is refused before its suffix is looked at.
    if (tooLarge) r.outcome = ParseOutcome::overflow;

    if (r.outcome == ParseOutcome::ok && digits != 0) {  // zeros only give +0, whatever the sign
        const detail::RoundedSingle v =
            convertDecimal(digits, scale + exponent, negative, detail::defaultNearBoundary);
        r.value = v.value;
        if (v.overflow) r.outcome = ParseOutcome::overflow;
    }
    return finish(line, i, r);
}

// A radix item: i is at its "&". Nothing inside it is skipped.
ScannedNumber scanRadix(Line line, std::size_t i) {
    ++i;
    int digitBits = 3;  // octal, for "&O" and a bare "&"
    bool hex = false;
    if (const char c = capital(line.at(i)); c == 'H') {
        hex = true;
        digitBits = 4;
        ++i;
    } else if (c == 'O') {
        ++i;
    }
    bool negative = false;
    if (const char c = line.at(i); c == '+' || c == '-') {
        negative = c == '-';
        ++i;
    }
    std::uint32_t digits = 0;
    bool overflowed = false;
    for (;;) {
        const char c = capital(line.at(i));
        unsigned d = digitValue(c);
        if (hex && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        if (d >= (hex ? 16u : 8u)) break;
        ++i;
        overflowed = (digits >> (32 - digitBits)) != 0;
        digits = (digits << digitBits) | d;  // past 32 bits the top digits are lost
        if (overflowed) break;               // and the item ends after this digit
    }

    ScannedNumber r;
    char suffix = 0;
    if (!overflowed) {
        if (const char c = line.at(i); c == '!' || c == '#' || c == '%' || c == '&') {
            suffix = c;
            ++i;
        }
    }
    const std::uint32_t twos = negative ? 0u - digits : digits;
    // The upper half empty and no "&": a 16-bit number (&HFFFF is -1); otherwise 32 bits.
    const std::int32_t number = (twos >> 16) == 0 && suffix != '&'
                                    ? static_cast<std::int16_t>(twos)
                                    : static_cast<std::int32_t>(twos);
    if (suffix == '%' || suffix == '&') {
        const std::int64_t signedDigits = negative ? -std::int64_t{digits} : std::int64_t{digits};
        const bool fits32 = signedDigits >= -2147483648LL && signedDigits <= 2147483647;
        const bool fits16 = number >= -32768 && number <= 32767;
        if (!fits32 || (suffix == '%' && !fits16)) r.outcome = ParseOutcome::typeMismatch;
    }
    while (isBlank(line.at(i))) ++i;

    if (r.outcome == ParseOutcome::ok && number != 0) {
        const std::int64_t n = number;
        r.value = detail::decimalToSingle(static_cast<std::uint64_t>(n < 0 ? -n : n), 0, n < 0)
                      .value;  // exact in double; to single, never beyond its range
    }
    return finish(line, i, r);
}

}  // namespace

ScannedNumber scanNumber(std::string_view text, std::size_t start) {
    const Line line{text.data(), text.size()};
    std::size_t i = std::min(start, text.size());
    while (isBlank(line.at(i))) ++i;
    return line.at(i) == '&' ? scanRadix(line, i) : scanDecimal(line, i);
}

ScannedNumber parseNumber(runtime::RunState& run, std::string_view line, std::size_t start) {
    const ScannedNumber r = scanNumber(line, start);
    switch (r.outcome) {
        case ParseOutcome::ok:
            break;
        case ParseOutcome::overflow:
            run.raiseRuntimeError(runtime::ErrorCode::overflow);
        case ParseOutcome::typeMismatch:
            run.raiseRuntimeError(runtime::ErrorCode::typeMismatch);
    }
    return r;
}

}  // namespace console
