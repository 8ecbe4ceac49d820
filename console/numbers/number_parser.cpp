#include "console/numbers/number_parser.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "console/numbers/decimal_to_single.h"
#include "runtime/support/run_state.h"

namespace console {

namespace {

constexpr int maxDigits = 18;  // significant digits of a mantissa kept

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

// The value of eight bytes 0 to 9, the first one in the lowest byte the most significant.
constexpr std::uint64_t eightDigitValue(std::uint64_t v) {
    v = v * 10 + (v >> 8);  // pairs of digits in bytes 0, 2, 4 and 6
    constexpr std::uint64_t pairs = 0x000000FF000000FFu;
    return ((v & pairs) * (100 + (1000000ull << 32)) +
            ((v >> 16) & pairs) * (1 + (10000ull << 32))) >>
           32;
}

// Eight digit characters from p on, read in one word (SWAR); false when there are not eight.
// requires eight readable bytes at p
[[gnu::always_inline]] inline bool eightDigits(const char* p, std::uint64_t& value) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        std::uint64_t v = 0;
        std::memcpy(&v, p, sizeof v);
        // Each byte 0x30 to 0x39: high nibble 3, and adding 6 leaves it 3.
        constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0u;
        if (((v & high) | (((v + 0x0606060606060606u) & high) >> 4)) != 0x3333333333333333u) {
            return false;
        }
        value = eightDigitValue(v - 0x3030303030303030u);
        return true;
    }
}
bool eightDigits(Line line, std::size_t i, std::uint64_t& value) {
    return line.size - i >= 8 && eightDigits(line.text + i, value);
}

// The digit characters from p on added to digits (modulo 2^64), eight at a time where it can.
[[gnu::always_inline]] inline const char* readDigits(const char* p, const char* end,
                                                     std::uint64_t& digits) {
    for (std::uint64_t eight = 0; end - p >= 8 && eightDigits(p, eight); p += 8) {
        digits = digits * 100000000 + eight;
    }
    while (p != end && digitValue(*p) < 10) digits = digits * 10 + digitValue(*p++);
    return p;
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

// The value digits · 10^q with the sign, or the error it gives: the last step of both scanners.
void convert(std::uint64_t digits, std::int64_t q, bool negative, ScannedNumber& r) {
    if (digits == 0) return;  // zeros only give +0, whatever the sign
    if (reachesLargestDouble(digits, q)) {
        r.outcome = ParseOutcome::overflow;
        return;
    }
    const RoundedSingle v = decimalToSingle(digits, q, negative);
    r.value = v.value;
    if (v.overflow) r.outcome = ParseOutcome::overflow;
}

// The common form read over a pointer: an optional sign, 1 to 18 digit characters with at most
// one point among them, an optional exponent letter with an optional sign and 1 to 3 digits,
// trailing blanks, and then any character that cannot continue the item (or the end). Every
// digit is kept and the exponent needs no clamp, which is what makes this path short. False, with
// r untouched, on anything else: the full scanner reads it.
[[gnu::always_inline]] inline bool scanCommonDecimal(Line line, std::size_t i, ScannedNumber& r) {
    const char* const begin = line.text;
    const char* const end = begin + line.size;
    const char* p = begin + i;
    if (p == end) return false;
    // The signs without a jump: either is as likely as the other.
    const bool negative = *p == '-';
    p += static_cast<int>(negative | (*p == '+'));

    std::uint64_t digits = 0;
    const char* const firstDigit = p;
    while (p != end && digitValue(*p) < 10) digits = digits * 10 + digitValue(*p++);
    std::int64_t scale = 0;
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        p = readDigits(p, end, digits);
        scale = fraction - p;
        if (p - firstDigit > maxDigits + 1) return false;  // the point counted
        if (p - firstDigit == 1) return false;             // a bare point
        if (p != end && *p == '.') return false;
    } else if (p - firstDigit > maxDigits || p == firstDigit) {
        return false;
    }
    // (With more digit characters than that the sum may have wrapped; it is never used then.)

    std::int64_t exponent = 0;
    if (p != end && ((*p | 0x20) == 'e' || (*p | 0x20) == 'd')) {
        if (++p == end) return false;
        const bool exponentNegative = *p == '-';
        p += static_cast<int>(exponentNegative | (*p == '+'));
        // One to three digits, unrolled: a fourth one is left to the full scanner's clamp.
        if (p == end || digitValue(*p) >= 10) return false;
        exponent = digitValue(*p++);
        for (int k = 0; k < 2 && p != end && digitValue(*p) < 10; ++k) {
            exponent = exponent * 10 + digitValue(*p++);
        }
        if (p != end && digitValue(*p) < 10) return false;
        exponent = exponentNegative ? -exponent : exponent;
    }
    while (p != end && isDecimalBlank(*p)) ++p;
    if (p != end) {
        const char c = capital(*p);
        // A digit, a point or a letter continues the item after blanks; a suffix has its rules.
        if (digitValue(c) < 10 || c == '.' || c == 'E' || c == 'D' || c == '!' || c == '#' ||
            c == '%' || c == '&') {
            return false;
        }
    }
    convert(digits, scale + exponent, negative, r);
    r.next = static_cast<std::size_t>(p - begin);
    r.found = p != end ? capital(*p) : '\0';
    return true;
}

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
        // Below 2^59 whatever the width of size_t, so that exponent * 10 + 9 stays in range.
        constexpr std::uint64_t largestLimit = std::uint64_t{1} << 58;
        const auto limit =
            static_cast<std::int64_t>(std::min<std::uint64_t>(line.size, largestLimit)) + 1000;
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
    if (digits != 0 && reachesLargestDouble(digits, scale + exponent)) {
        r.outcome = ParseOutcome::overflow;
    } else if (r.outcome == ParseOutcome::ok) {
        convert(digits, scale + exponent, negative, r);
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
        r.value = decimalToSingle(static_cast<std::uint64_t>(n < 0 ? -n : n), 0, n < 0)
                      .value;  // exact in double; to single, never beyond its range
    }
    return finish(line, i, r);
}

// scanNumber, inline in both of its callers.
[[gnu::always_inline]] inline ScannedNumber scan(std::string_view text, std::size_t start) {
    const Line line{text.data(), text.size()};
    std::size_t i = std::min(start, text.size());
    while (isBlank(line.at(i))) ++i;
    if (line.at(i) == '&') return scanRadix(line, i);
    if (ScannedNumber r; scanCommonDecimal(line, i, r)) return r;
    return scanDecimal(line, i);
}

}  // namespace

ScannedNumber scanNumber(std::string_view text, std::size_t start) {
    return scan(text, start);
}

ScannedNumber scanNumberFully(std::string_view text, std::size_t start) {
    const Line line{text.data(), text.size()};
    std::size_t i = std::min(start, text.size());
    while (isBlank(line.at(i))) ++i;
    return line.at(i) == '&' ? scanRadix(line, i) : scanDecimal(line, i);
}

ScannedNumber parseNumber(runtime::RunState& run, std::string_view line, std::size_t start) {
    const ScannedNumber r = scan(line, start);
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
