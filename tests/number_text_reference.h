#pragma once
// A slow, plain reference for the number text: the exact decimal expansion of a single by
// big-integer arithmetic, the two roundings on digit strings, and the layout by concatenation.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "big_natural.h"

namespace reference {

// All the significant digits of an exact decimal value and the power of ten of the last one.
struct Expansion {
    std::string digits;  // no leading or trailing zero; "0" for zero
    int lastExponent;
};

inline void dropTrailingZeros(Expansion& e) {
    while (e.digits.size() > 1 && e.digits.back() == '0') {
        e.digits.pop_back();
        ++e.lastExponent;
    }
}

// |value| = significand × 2^exponent exactly; for exponent < 0 that is
// significand × 5^-exponent × 10^exponent.
inline Expansion exactExpansion(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t biased = (bits >> 23) & 0xFF;
    std::uint32_t significand = bits & 0x7FFFFF;
    int exponent = -149;
    if (biased != 0) {
        significand += 0x800000;
        exponent = static_cast<int>(biased) - 150;
    }
    BigNatural number(significand);
    int lastExponent = 0;
    if (exponent >= 0) {
        number.shiftLeft(exponent);
    } else {
        for (int left = -exponent; left > 0; left -= 13) {
            std::uint32_t factor = 1;
            for (int i = 0; i < std::min(left, 13); ++i) factor *= 5;
            number.multiply(factor);
        }
        lastExponent = exponent;
    }
    Expansion result{number.decimal(), lastExponent};
    dropTrailingZeros(result);
    if (result.digits == "0") result.lastExponent = 0;
    return result;
}

// Keeps the first count digits; the next digit, 5 or more, adds one to the last kept, carrying.
inline void roundHalfUp(Expansion& e, std::size_t count) {
    if (e.digits.size() <= count) return;
    const bool up = e.digits[count] >= '5';
    e.lastExponent += static_cast<int>(e.digits.size() - count);
    e.digits.resize(count);
    if (up) {
        std::size_t i = count;
        while (i > 0 && e.digits[i - 1] == '9') e.digits[--i] = '0';
        if (i == 0) {
            e.digits.insert(e.digits.begin(), '1');  // "1000…": the zeros go just below
        } else {
            ++e.digits[i - 1];
        }
    }
    dropTrailingZeros(e);
}

// 16 digits from the exact value, then 7 from those 16.
inline Expansion shownDigits(float value) {
    Expansion e = exactExpansion(value);
    roundHalfUp(e, 16);
    roundHalfUp(e, 7);
    return e;
}

inline std::string numberText(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool signSet = (bits >> 31) != 0;
    if (((bits >> 23) & 0xFF) == 0xFF) {
        std::string sign = signSet ? "-" : " ";
        if ((bits & 0x7FFFFF) == 0) return sign + "1.#INF";
        if (bits == 0xFFC00000u) return sign + "1.#IND";
        return sign + "1.#NAN";
    }
    if (value == 0) return " 0";

    const Expansion e = shownDigits(value);
    const int n = static_cast<int>(e.digits.size());
    const int pointAfter = e.lastExponent + n;  // digits before the decimal point
    std::string text = signSet ? "-" : " ";
    if (e.lastExponent >= -7 && pointAfter <= 7) {
        if (pointAfter >= n) {
            text += e.digits + std::string(static_cast<std::size_t>(pointAfter - n), '0');
        } else if (pointAfter > 0) {
            const auto p = static_cast<std::size_t>(pointAfter);
            text += e.digits.substr(0, p);
            text += '.';
            text += e.digits.substr(p);
        } else {
            text += '.';
            text.append(static_cast<std::size_t>(-pointAfter), '0');
            text += e.digits;
        }
    } else {
        text += e.digits.substr(0, 1);
        if (n > 1) {
            text += '.';
            text += e.digits.substr(1);
        }
        const int power = pointAfter - 1;
        const int magnitude = std::abs(power);
        text += power < 0 ? "E-" : "E+";
        text += static_cast<char>('0' + magnitude / 10);
        text += static_cast<char>('0' + magnitude % 10);
    }
    return text;
}

}  // namespace reference
