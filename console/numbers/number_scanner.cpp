#include "console/numbers/number_scanner.h"

#include <algorithm>

namespace console::scanning {

namespace {

// eightDigits at i, false when fewer than eight characters are left.
bool eightDigitsAt(Line line, std::size_t i, std::uint64_t& value) {
    return line.size - i >= 8 && eightDigits(line.text + i, value);
}

ScannedNumber finish(Line line, std::size_t i, ScannedNumber r) {
    r.next = i;
    r.found = capital(line.at(i));
    return r;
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
            if (kept == maxDigits) {
                // Every further digit is dropped, not rounded: the run is passed over at once.
                const std::size_t run = digitRun(line.text + i, line.text + line.size);
                if (!point) scale += static_cast<std::int64_t>(run);  // it still moves the point
                i += run;
                continue;
            }
            std::uint64_t eight = 0;
            if (kept != 0 && kept <= maxDigits - 8 && eightDigitsAt(line, i, eight)) {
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

}  // namespace

ScannedNumber scanItem(Line line, std::size_t start) {
    std::size_t i = std::min(start, line.size);
    while (isBlank(line.at(i))) ++i;
    return line.at(i) == '&' ? scanRadix(line, i) : scanDecimal(line, i);
}

}  // namespace console::scanning
