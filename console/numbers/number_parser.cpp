#include "console/numbers/number_parser.h"

#include <algorithm>
#include <cstdint>

#include "console/numbers/number_scanner.h"

namespace console {

namespace {

using scanning::capital;
using scanning::convert;
using scanning::digitValue;
using scanning::eightDigits;
using scanning::isBlank;
using scanning::isDecimalBlank;
using scanning::Line;
using scanning::maxDigits;

// The digit characters from p on added to digits (modulo 2^64), eight at a time where it can.
[[gnu::always_inline]] inline const char* readDigits(const char* p, const char* end,
                                                     std::uint64_t& digits) {
    for (std::uint64_t eight = 0; end - p >= 8 && eightDigits(p, eight); p += 8) {
        digits = digits * 100000000 + eight;
    }
    while (p != end && digitValue(*p) < 10) digits = digits * 10 + digitValue(*p++);
    return p;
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
    // One digit more than the form takes is enough to refuse it.
    const char* const wholeEnd = end - p > maxDigits + 1 ? p + maxDigits + 1 : end;
    while (p != wholeEnd && digitValue(*p) < 10) digits = digits * 10 + digitValue(*p++);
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

// Whether an item can start with c, after the blanks before it: a digit, a point, a sign, a
// carriage return (a blank inside a decimal item), an exponent letter, a suffix or the radix
// mark. Anything else leaves the item empty: the value 0, ending there.
constexpr bool startsAnItem(char c) {
    switch (capital(c)) {
        case '.':
        case '+':
        case '-':
        case '\r':
        case 'E':
        case 'D':
        case '!':
        case '#':
        case '%':
        case '&':
            return true;
        default:
            return digitValue(c) < 10;
    }
}

}  // namespace

ScannedNumber scanNumber(std::string_view text, std::size_t start) {
    const Line line{text.data(), text.size()};
    std::size_t i = std::min(start, text.size());
    while (isBlank(line.at(i))) ++i;
    if (i < text.size() && !startsAnItem(text[i])) {
        return {.value = 0, .outcome = ParseOutcome::ok, .next = i, .found = capital(text[i])};
    }
    // The short path takes no radix item: it needs a digit or a point first.
    if (ScannedNumber r; scanCommonDecimal(line, i, r)) return r;
    return scanning::scanItem(line, i);
}

}  // namespace console
