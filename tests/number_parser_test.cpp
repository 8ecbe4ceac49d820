/*
 * Tests console::scanNumber, which reads one number from a text at a given index and returns a
 * value, an outcome, the index where it stopped and the character found there. Table tests compare
 * those four results with rows written by hand, while the random tests build a text together with
 * its digits and power of ten, and let an exact decimal-to-single conversion say which bits must
 * come out. Floats are compared by bit pattern throughout the scanning tests, apart from one
 * check. The random tests and the comparison with the full scanner carry a running failure count,
 * so that a broad breakage prints ten messages and a total instead of thousands. A further test
 * checks that parseNumber turns the same outcomes into runtime errors.
 */
#include "console/numbers/number_parser.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decimal_reference.h"
#include "runtime/extended/uint128.h"
#include "runtime/support/run_state.h"
#include "support/slow_paths.h"

namespace {

using console::ParseOutcome;
using console::scanNumber;
using namespace std::string_view_literals;

// A float comparison takes -0 and +0 as equal, but the scanner must tell them apart: "-1E-50"
// underflows to -0, while "-0" gives +0. Comparing the bits catches a wrong sign there.
std::uint32_t bitsOf(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// ---- The exact reference ------------------------------------------------------------------

using extended::Uint128;

// The default members are a result in their own right: +0 with outcome ok, which expectedFor
// returns for a text without a nonzero digit.
struct Expected {
    std::uint32_t bits = 0;
    ParseOutcome outcome = ParseOutcome::ok;
};

// A decimal text built from its parts, and the digits and power of ten it stands for, found
// with string operations: the first 18 significant digits, the rest dropped.
struct DecimalText {
    std::string text;
    // At most 18 digits are kept, so the number stays below 10^18 and fits easily in 64 bits.
    std::uint64_t digits = 0;
    // The value of the text is digits · 10^q, with the point and the dropped digits already
    // counted in q.
    std::int64_t q = 0;
    bool negative = false;
};

// The point is an index into the mantissa, or -1 for no point; 0 puts it before the first digit.
// The caller passes the exponent twice, as text and as a number, and the two must agree because
// nothing here checks them. For mantissa "00123", point 3 and exponent 2 the text is "001.23E2",
// the kept digits are 123 and q is 2 + 3 - 2 - 3 = 0, which gives 123.
DecimalText decimalText(const std::string& sign, const std::string& mantissa, int point,
                        const std::string& exponentPart, std::int64_t exponent) {
    DecimalText t;
    t.negative = sign == "-";
    // The text keeps all the digits, even those past the 18th, so the scanner has to drop them by
    // itself.
    t.text = sign +
             (point < 0 ? mantissa
                        : mantissa.substr(0, static_cast<std::size_t>(point)) + "." +
                              mantissa.substr(static_cast<std::size_t>(point))) +
             exponentPart;
    const std::size_t first = mantissa.find_first_not_of('0');
    // For "-000" the negative flag stays set here, but expectedFor returns on zero digits before
    // it looks at the sign.
    if (first == std::string::npos) return t;  // zeros only: +0
    // Counting starts at the first nonzero digit, so leading zeros, before or after the point, use
    // up none of the 18 places.
    const std::string kept = mantissa.substr(first, 18);
    t.digits = std::stoull(kept);
    const std::int64_t integerDigits = point < 0 ? std::int64_t(mantissa.size()) : point;
    // A dropped digit raises q by one, since it still holds a place: the 19 digits
    // 1234567890123456789 become 123456789012345678 with q = 0 + 19 - 0 - 18 = 1.
    t.q = exponent + integerDigits - std::int64_t(first) - std::int64_t(kept.size());
    return t;
}

// Zero is settled before the reference is called and loses its sign. A nonzero value too small for
// a single does go to the reference with its sign, so it can come back as -0. The bits returned
// with an overflow are not compared by checkAgainstReference.
Expected expectedFor(const DecimalText& t) {
    if (t.digits == 0) return Expected{};
    const reference::SingleBits r = reference::decimalToSingle(t.digits, t.q, t.negative);
    return {r.bits, r.overflow ? ParseOutcome::overflow : ParseOutcome::ok};
}

// ---- Tables ---------------------------------------------------------------------------------

struct ScanCase {
    const char* name;
    std::string_view text;
    // May lie beyond the end of the text; the row that starts at 5 in "12" expects an empty item
    // that stops at 2.
    std::size_t start;
    float value;  // compared bit for bit when the outcome is ok
    ParseOutcome outcome;
    // Counted from the beginning of the text, not from start: "12, 34" read from 3 ends at 6.
    std::size_t next;
    // The character at next, with a small letter given as its capital, or 0 at the end of the text
    // or at a zero byte.
    char found;
};

constexpr ParseOutcome ok = ParseOutcome::ok;
constexpr ParseOutcome overflow = ParseOutcome::overflow;
constexpr ParseOutcome mismatch = ParseOutcome::typeMismatch;

// The position and the found character are checked for refused numbers too: "1.5%" is a mismatch,
// yet the scanner must have moved past the suffix to 4.
void checkScan(const ScanCase& c) {
    const console::ScannedNumber r = scanNumber(c.text, c.start);
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    // The value written in a refused row is only a filler, so it is left out of the comparison.
    if (c.outcome == ok) {
        EXPECT_EQ(bitsOf(r.value), bitsOf(c.value)) << c.name << ": " << r.value;
    }
    EXPECT_EQ(r.next, c.next) << c.name;
    EXPECT_EQ(r.found, c.found) << c.name;
}

// Each row here is read to its end with outcome ok. Space, tab, carriage return and line feed are
// skipped even between digits, an exponent letter without digits counts as exponent 0, and a sign
// or point alone is zero. The suffixes % and & demand a whole number in range, but the result is
// still a single, so 2147483647& comes out as 2147483648.
TEST(ScanNumber, decimalForms) {
    // Expected values follow two roundings, first to double and then to single, with ties to even.
    // 16777217 is 2^24 + 1, halfway between the singles 16777216 and 16777218, and goes to the
    // first; 16777219 lies between 16777218 and 16777220 and goes up. The subnormal 1E-40 is about
    // 71362 steps of 2^-149, which is 0x116C2.
    const ScanCase cases[] = {
        {"empty line", "", 0, 0.0f, ok, 0, 0},
        {"blanks only", "   ", 0, 0.0f, ok, 3, 0},
        {"digits", "12", 0, 12.0f, ok, 2, 0},
        {"blanks before and after", "  12  ", 0, 12.0f, ok, 6, 0},
        {"blanks between digits", "1 2 3", 0, 123.0f, ok, 5, 0},
        {"plus sign", "+5", 0, 5.0f, ok, 2, 0},
        {"blank after the sign", "- 5", 0, -5.0f, ok, 3, 0},
        {"blanks around the point", "1 . 5", 0, 1.5f, ok, 5, 0},
        {"tab and line feed are blanks", "\t1\n2 ", 0, 12.0f, ok, 5, 0},
        {"carriage return inside a decimal", "1\r2\r", 0, 12.0f, ok, 4, 0},
        {"point after the digits", "12.", 0, 12.0f, ok, 3, 0},
        {"point before the digits", ".5", 0, 0.5f, ok, 2, 0},
        {"fraction", "12.5", 0, 12.5f, ok, 4, 0},
        {"tenth", "0.1", 0, 0.1f, ok, 3, 0},
        {"small e", "1e3", 0, 1000.0f, ok, 3, 0},
        {"capital E", "1E3", 0, 1000.0f, ok, 3, 0},
        {"small d", "1d3", 0, 1000.0f, ok, 3, 0},
        {"capital D", "1D3", 0, 1000.0f, ok, 3, 0},
        {"signed exponent", "1E+3", 0, 1000.0f, ok, 4, 0},
        {"blanks inside the exponent", "1 2 E + 2", 0, 1200.0f, ok, 9, 0},
        {"negative exponent", "1E-3", 0, 0.001f, ok, 4, 0},
        {"letter without digits", "12E", 0, 12.0f, ok, 3, 0},
        {"letter and sign without digits", "12E-", 0, 12.0f, ok, 4, 0},
        {"hash suffix", "2.5#", 0, 2.5f, ok, 4, 0},
        {"bang suffix", "2.5!", 0, 2.5f, ok, 4, 0},
        {"blank before a suffix", "2.5 !", 0, 2.5f, ok, 5, 0},
        {"percent suffix", "12%", 0, 12.0f, ok, 3, 0},
        {"blank before percent", "1 2 %", 0, 12.0f, ok, 5, 0},
        {"smallest percent", "-32768%", 0, -32768.0f, ok, 7, 0},
        {"ampersand suffix", "40000&", 0, 40000.0f, ok, 6, 0},
        {"largest ampersand, rounded to single", "2147483647&", 0, 2147483648.0f, ok, 11, 0},
        {"smallest ampersand", "-2147483648&", 0, -2147483648.0f, ok, 12, 0},
        {"minus zero with percent", "-0%", 0, 0.0f, ok, 3, 0},
        {"lone minus", "-", 0, 0.0f, ok, 1, 0},
        {"lone plus", "+", 0, 0.0f, ok, 1, 0},
        {"lone point", ".", 0, 0.0f, ok, 1, 0},
        {"exponent alone", "E5", 0, 0.0f, ok, 2, 0},
        {"minus zero is plus zero", "-0", 0, 0.0f, ok, 2, 0},
        {"zeros with sign and exponent", "-0.000E-99", 0, 0.0f, ok, 10, 0},
        {"zero with a huge exponent", "0E99999", 0, 0.0f, ok, 7, 0},
        {"largest single", "3.4028235E38", 0, FLT_MAX, ok, 12, 0},
        {"largest single, negative", "-3.4028235E38", 0, -FLT_MAX, ok, 13, 0},
        {"underflow to zero", "1E-50", 0, 0.0f, ok, 5, 0},
        {"underflow keeps the sign", "-1E-50", 0, -0.0f, ok, 6, 0},
        {"subnormal", "1E-40", 0, std::bit_cast<float>(0x000116C2u), ok, 5, 0},
        {"smallest subnormal", "1.40129846E-45", 0, std::bit_cast<float>(1u), ok, 14, 0},
        {"smallest normal", "1.17549435E-38", 0, FLT_MIN, ok, 14, 0},
        {"integer tie goes to even", "16777217", 0, 16777216.0f, ok, 8, 0},
        {"integer tie goes to even, upward", "16777219", 0, 16777220.0f, ok, 8, 0},
        // Above the midpoint after 1, within half a double unit: to double gives the midpoint
        // itself, which goes to the even neighbour 1. Rounding once would give 1.0000001.
        {"double rounding down", "1.00000005960464478", 0, 1.0f, ok, 19, 0},
        // Below the midpoint after 1.0000001, but it is the double that ends the tie upward.
        {"double rounding up", "1.00000017881393422", 0, std::bit_cast<float>(0x3F800002u), ok, 19,
         0},
        // Half the smallest subnormal, approached from above: a tie at the double, to 0.
        {"double rounding to zero", "7.006492321624086E-46", 0, 0.0f, ok, 21, 0},
    };
    for (const ScanCase& c : cases) checkScan(c);
}

// A character that cannot continue the number ends the item without an error: the value so far is
// kept, and next and found tell where and on what it stopped. Blanks before that character are
// already skipped, so "12 x" stops at 3, not at 2. A second point is left in place once a digit
// was read, but in "..5" it is skipped and the item then ends at the 5 with value 0.
TEST(ScanNumber, whereTheItemEnds) {
    const ScanCase cases[] = {
        {"comma after the item", "12,5", 0, 12.0f, ok, 2, ','},
        {"letter after a blank, as a capital", "12 x", 0, 12.0f, ok, 3, 'X'},
        {"no number at all", "abc", 0, 0.0f, ok, 0, 'A'},
        {"letters after digits", "12abc", 0, 12.0f, ok, 2, 'A'},
        {"letters after an exponent", "12e5q", 0, 1.2e6f, ok, 4, 'Q'},
        {"second point after digits stays", "1.2.3", 0, 1.2f, ok, 3, '.'},
        {"second point right after a digit", "1..", 0, 1.0f, ok, 2, '.'},
        {"second point after fraction digits", ".5.", 0, 0.5f, ok, 2, '.'},
        {"second point without digits is skipped", "..5", 0, 0.0f, ok, 2, '5'},
        {"sign after the number", "5-", 0, 5.0f, ok, 1, '-'},
        {"two signs", "--5", 0, 0.0f, ok, 1, '-'},
        {"quoted", "\"12\"", 0, 0.0f, ok, 0, '"'},
        {"two suffixes", "12!!", 0, 12.0f, ok, 3, '!'},
        {"text after a suffix", "12% 3", 0, 12.0f, ok, 4, '3'},
        {"exponent after a suffix", "12!E3", 0, 12.0f, ok, 3, 'E'},
        {"second exponent", "1E5E3", 0, 1e5f, ok, 3, 'E'},
        {"second item from its index", "12, 34", 3, 34.0f, ok, 6, 0},
        {"blanks before a comma", "1 2 , 3", 0, 12.0f, ok, 4, ','},
        {"a zero byte ends the line", "12\0xyz"sv, 0, 12.0f, ok, 2, 0},
        {"blanks up to a zero byte", "1 \0 5"sv, 0, 1.0f, ok, 2, 0},
        {"start past the end", "12", 5, 0.0f, ok, 2, 0},
    };
    for (const ScanCase& c : cases) checkScan(c);
}

// "1" and 309 zeros: 1E309, written without an exponent, then "&".
const std::string digitsBeyondDouble = "1" + std::string(309, '0') + "&";

// The order of the checks shows in which refusal wins. Overflow of the double comes first, so
// "1E400%" is an overflow. The suffix is judged next, before the range of a single:
// 179769313486231570E291% is far beyond a single but still a mismatch, because % refuses any
// number written with a point or an exponent, even the whole number 1E3. Zero cannot overflow,
// which makes "0E400%" a mismatch as well.
TEST(ScanNumber, refusedDecimals) {
    const ScanCase cases[] = {
        {"percent on a fraction", "1.5%", 0, 0, mismatch, 4, 0},
        {"percent on an exponent", "1E3%", 0, 0, mismatch, 4, 0},
        {"percent on an empty exponent", "12E%", 0, 0, mismatch, 4, 0},
        {"percent out of range", "32768%", 0, 0, mismatch, 6, 0},
        {"percent far out of range", "40000%", 0, 0, mismatch, 6, 0},
        {"percent below range", "-32769%", 0, 0, mismatch, 7, 0},
        {"percent on 19 digits", "1234567890123456789%", 0, 0, mismatch, 20, 0},
        {"lone percent", "%", 0, 0, mismatch, 1, 0},
        {"sign and percent", "-%", 0, 0, mismatch, 2, 0},
        {"point and ampersand", ".&", 0, 0, mismatch, 2, 0},
        {"ampersand on a point", "5.0&", 0, 0, mismatch, 4, 0},
        {"ampersand out of range", "2147483648&", 0, 0, mismatch, 11, 0},
        {"ampersand below range", "-2147483649&", 0, 0, mismatch, 12, 0},
        {"just beyond the largest single", "3.4028236E38", 0, 0, overflow, 12, 0},
        {"beyond the largest single", "3.402824E38", 0, 0, overflow, 11, 0},
        {"1E39", "1E39", 0, 0, overflow, 4, 0},
        {"negative 1E39", "-1E39", 0, 0, overflow, 5, 0},
        {"beyond double", "1E400", 0, 0, overflow, 5, 0},
        {"the largest double", "1.7976931348623157E308", 0, 0, overflow, 22, 0},
        // The midpoint above the largest single is 3.40282356779733661637...E38; this is
        // below it, but it reaches the midpoint at the double and the tie overflows.
        {"overflow by double rounding", "3.40282356779733661E38", 0, 0, overflow, 22, 0},
        // A value that reaches the largest double is refused before its suffix is looked at.
        {"percent beyond double", "1E400%", 0, 0, overflow, 6, 0},
        {"ampersand beyond double", "-1E309&", 0, 0, overflow, 7, 0},
        {"ampersand on digits beyond double", digitsBeyondDouble, 0, 0, overflow, 311, 0},
        // The least value whose 64-bit rounding is the largest double is
        // 1.797693134862315708096...E308.
        {"percent reaching the largest double", "179769313486231571E291%", 0, 0, overflow, 23, 0},
        {"percent just below the largest double", "179769313486231570E291%", 0, 0, mismatch, 23, 0},
        {"percent on zeros beyond double", "0E400%", 0, 0, mismatch, 6, 0},
    };
    for (const ScanCase& c : cases) checkScan(c);
}

// Unlike decimals, radix numbers allow no blank inside: one blank after the prefix or the digits
// ends the item, and next lies behind it. The sign stands after the prefix, as in &H-1, and a
// prefix without digits is zero, even with a % behind it.
TEST(ScanNumber, radixForms) {
    // Without a suffix, a value that fits 16 bits is read as a signed 16-bit number, so &HFFFF is
    // -1, while &H10000 is 65536 and &HFFFFFFFF is -1 again as a signed 32-bit number. With & the
    // digits count as a plain magnitude: &HFFFF& is 65535 and &HFFFFFFFF& is out of range. A digit
    // that overflows 32 bits is still taken and then ends the item: &H123456789 keeps 0x23456789,
    // which is 591751049, and a tenth digit or a suffix stays unread.
    const ScanCase cases[] = {
        {"hex, 16 bits", "&HFFFF", 0, -1.0f, ok, 6, 0},
        {"hex, 16 bits with ampersand", "&HFFFF&", 0, 65535.0f, ok, 7, 0},
        {"hex, negated", "&H-1", 0, -1.0f, ok, 4, 0},
        {"hex, plus sign", "&H+1F", 0, 31.0f, ok, 5, 0},
        {"hex, small letters", "&H1f", 0, 31.0f, ok, 4, 0},
        {"hex, small prefix", "&h1F", 0, 31.0f, ok, 4, 0},
        {"octal, bare", "&17", 0, 15.0f, ok, 3, 0},
        {"octal, with O", "&O17", 0, 15.0f, ok, 4, 0},
        {"octal, small o", "&o17", 0, 15.0f, ok, 4, 0},
        {"hex, smallest 16-bit", "&H8000", 0, -32768.0f, ok, 6, 0},
        {"hex, 17 bits", "&H10000", 0, 65536.0f, ok, 7, 0},
        {"hex, all 32 bits", "&HFFFFFFFF", 0, -1.0f, ok, 10, 0},
        {"hex, top bit", "&H80000000", 0, -2147483648.0f, ok, 10, 0},
        {"hex, negated 16 bits read as 32", "&H-FFFF", 0, -65535.0f, ok, 7, 0},
        {"hex, largest with ampersand", "&H7FFFFFFF&", 0, 2147483648.0f, ok, 11, 0},
        {"hex, smallest with ampersand", "&H-80000000&", 0, -2147483648.0f, ok, 12, 0},
        {"hex, percent on 16 bits", "&H8000%", 0, -32768.0f, ok, 7, 0},
        {"hex, percent negated", "&H-8000%", 0, -32768.0f, ok, 8, 0},
        {"hex, bang suffix", "&H10!", 0, 16.0f, ok, 5, 0},
        {"leading zeros do not overflow", "&H00000000FFFFFFFF", 0, -1.0f, ok, 18, 0},
        {"octal, all 32 bits", "&37777777777", 0, -1.0f, ok, 12, 0},
        {"prefix alone", "&H", 0, 0.0f, ok, 2, 0},
        {"ampersand alone", "&", 0, 0.0f, ok, 1, 0},
        {"octal prefix alone", "&O", 0, 0.0f, ok, 2, 0},
        {"sign without digits", "&H-", 0, 0.0f, ok, 3, 0},
        {"percent without digits", "&H%", 0, 0.0f, ok, 3, 0},
        {"blank before", "  &H1F  ", 0, 31.0f, ok, 8, 0},
        {"not an octal digit", "&8", 0, 0.0f, ok, 1, '8'},
        {"octal stops at 8", "&178", 0, 15.0f, ok, 3, '8'},
        {"not a hex digit", "&H1G", 0, 1.0f, ok, 3, 'G'},
        {"no blank inside, after the ampersand", "& H1", 0, 0.0f, ok, 2, 'H'},
        {"no blank inside, after the prefix", "&H 1", 0, 0.0f, ok, 3, '1'},
        {"no blank before a suffix", "&H1F %", 0, 31.0f, ok, 5, '%'},
        {"radix then comma", "&H1F,2", 0, 31.0f, ok, 4, ','},
        {"hex overflow keeps the low 32 bits", "&H123456789", 0, 591751049.0f, ok, 11, 0},
        {"hex overflow ends the item", "&H1234567890", 0, 591751049.0f, ok, 11, '0'},
        {"no suffix after an overflow", "&H123456789&", 0, 591751049.0f, ok, 11, '&'},
        {"octal overflow at the last digit", "&40000000000", 0, 0.0f, ok, 12, 0},
        {"hex, ampersand out of range", "&HFFFFFFFF&", 0, 0, mismatch, 11, 0},
        {"hex, ampersand on the top bit", "&H80000000&", 0, 0, mismatch, 11, 0},
        {"hex, percent on 17 bits", "&H10000%", 0, 0, mismatch, 8, 0},
        {"hex, percent below range", "&H-8001%", 0, 0, mismatch, 8, 0},
        {"hex, percent on 32 bits", "&HFFFFFFFF%", 0, 0, mismatch, 11, 0},
    };
    for (const ScanCase& c : cases) checkScan(c);
}

// ---- Long lines ------------------------------------------------------------------------------

TEST(ScanNumber, longExponentsSaturate) {
    // As an exponent, this is far beyond 64 bits; an accumulator that wrapped round could land on
    // a small exponent or flip its sign.
    const std::string nines(10000, '9');
    const std::string zeros(10000, '0');
    struct Case {
        const char* name;
        std::string text;
        float value;
        ParseOutcome outcome;
    };
    // The exponent may not be cut off at the range of a double before the point is counted in. In
    // "." with 10 000 zeros and "1E10001" the 1 stands at place 10 001 after the point, so the two
    // cancel and the value is exactly 1.
    const Case cases[] = {
        {"10 000 exponent digits", "1E" + nines, 0, overflow},
        {"10 000 negative exponent digits", "1E-" + nines, 0.0f, ok},
        {"negative, 10 000 negative exponent digits", "-1E-" + nines, -0.0f, ok},
        {"10 000 zeros of exponent", "1E" + zeros, 1.0f, ok},
        {"exponent beyond 64 bits", "1E-99999999999999999999999", 0.0f, ok},
        {"zeros after the point undone by the exponent", "." + zeros + "1E10001", 1.0f, ok},
        {"zeros before the point undone by the exponent", "1" + zeros + "E-10000", 1.0f, ok},
        {"zero mantissa, huge exponent", "0E" + nines, 0.0f, ok},
    };
    for (const Case& c : cases) {
        const console::ScannedNumber r = scanNumber(c.text, 0);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        if (c.outcome == ok) {
            EXPECT_EQ(bitsOf(r.value), bitsOf(c.value)) << c.name;
        }
        // The text is read to its end even when the outcome was settled long before, as in the row
        // with 10 000 exponent digits.
        EXPECT_EQ(r.next, c.text.size()) << c.name;
        EXPECT_EQ(r.found, 0) << c.name;
    }
}

TEST(ScanNumber, fullLinesAndLongerBuffers) {
    struct Case {
        const char* name;
        std::string text;
        float value;
        ParseOutcome outcome;
        std::size_t next;
    };
    // About 1.1E254, which a double can hold but a single cannot, so the row expects an overflow.
    const std::string line255(255, '1');
    const std::string third = "." + std::string(254, '3');
    const std::string one = "1." + std::string(253, '0');
    const std::string blanks(255, ' ');
    std::string buffer = "12";
    // Appended as a character, since a literal "\0" would be taken as an empty string and add
    // nothing.
    buffer += '\0';
    // These sevens lie after the zero byte; if they were read as part of the number, the result
    // would overflow instead of being 12.
    buffer += std::string(1 << 20, '7');
    // The expected index is given per row because the buffer row stops at its zero byte, at 2,
    // while the others run to the end of their text.
    const Case cases[] = {
        {"255 digits", line255, 0, overflow, 255},
        {"255 characters of a third", third, 1.0f / 3.0f, ok, 255},
        {"one, then 253 zeros", one, 1.0f, ok, 255},
        {"255 zeros", std::string(255, '0'), 0.0f, ok, 255},
        {"blanks around a digit", blanks + "7" + blanks, 7.0f, ok, 511},
        {"a line inside a longer buffer", buffer, 12.0f, ok, 2},
        {"a megabyte of digits", std::string(1 << 20, '7'), 0, overflow, 1 << 20},
        {"a megabyte of fraction digits", "." + std::string(1 << 20, '7'), 0.777777778f, ok,
         (1 << 20) + 1},
    };
    for (const Case& c : cases) {
        const console::ScannedNumber r = scanNumber(c.text, 0);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        if (c.outcome == ok) {
            EXPECT_EQ(bitsOf(r.value), bitsOf(c.value)) << c.name;
        }
        EXPECT_EQ(r.next, c.next) << c.name;
        EXPECT_EQ(r.found, 0) << c.name;
    }
}

// Digits after the 18th significant one count as zeros: dropped, never rounded.
TEST(ScanNumber, eighteenDigitRule) {
    struct Case {
        const char* name;
        const char* longer;
        // The longer text with the digits after the 18th significant one set to 0. Both have the
        // same length, so the power of ten is the same and only the dropped digits differ.
        const char* zeroed;
    };
    const Case cases[] = {
        {"integer", "1234567890123456789", "1234567890123456780"},
        {"integer, several dropped", "123456789012345678999", "123456789012345678000"},
        {"fraction", "0.0001234567890123456789123", "0.0001234567890123456780000"},
        {"across the point", "123456789012345678.9", "123456789012345678.0"},
        {"with an exponent", "9999999999999999999E-10", "9999999999999999990E-10"},
        {"leading zeros do not count", "000000.000000199999999999999999999",
         "000000.000000199999999999999999000"},
        // Read whole, this one would round to 0x3F800002.
        {"where rounding the digits would differ", "1.000000178813934219", "1.000000178813934210"},
    };
    for (const Case& c : cases) {
        const console::ScannedNumber a = scanNumber(c.longer, 0);
        const console::ScannedNumber b = scanNumber(c.zeroed, 0);
        EXPECT_EQ(a.outcome, ok) << c.name;
        EXPECT_EQ(bitsOf(a.value), bitsOf(b.value)) << c.name;
    }
    // Equal pairs would also come from a scanner that rounds both texts wrongly, so one result is
    // pinned down. The double at the midpoint 1.000000178813934326 attracts values from about
    // 1.000000178813934215 upwards. The whole text ends in 4219 and would reach it, then go to the
    // even neighbour 0x3F800002; cut after 18 digits it ends in 421, stays below, and gives
    // 0x3F800001.
    EXPECT_EQ(bitsOf(scanNumber("1.000000178813934219", 0).value), 0x3F800001u);
    // The three dropped digits still count as places: 123456789012345678 · 10^3.
    EXPECT_EQ(scanNumber("123456789012345678999", 0).value, 1.23456789012345678e20f);
}

// The short path for the common form (digits, a point, an exponent of up to three digits, no
// inner blanks, no suffix) against the full scanner, on texts just inside and just outside that
// form, each with the characters that may follow or precede it.
TEST(ScanNumber, commonFormAgreesWithTheFullScanner) {
    // clang-format off
    // Inside the form, at its limits (18 digits, three exponent digits), and just past them.
    const std::string_view bodies[] = {
        "0", "7", "12.5", ".5", "5.", "-0", "+.5E-3", "0.000123456789", "1.23456789E+38",
        "1.23456789E-45", "9.99999999E+37", "3402823669E29", "1.5E+10", "1e5", "1D5", "1d-5",
        "1E38", "1E39", "1E-46", "1E-999", "1E999", "179769313486231570E291",
        "179769313486231571E291", "12345678", "123456789012345678", "123456789.012345678",
        "1234567890123456789", "12345678.90123456789", "0000000000000000001", "1E1000", "1E0001",
        "1E-0001", ".", "..5", "1..2", "1.2.3", "1E", "1E+", "1E-", "E5", "-", "+", "- 5", "1 2",
        "1 .5", "1. 5", "1 E5", "1E 5", "1E+ 5", "1E5 3"};
    // Some combinations are malformed on purpose, such as "-" before "-0"; the two scanners must
    // agree on where they give up as well.
    const std::string_view befores[] = {"", " ", "-", "+", "\t", "\r"};
    // What may end the item, continue it after blanks, or give it a suffix.
    const std::string_view afters[] = {
        "", " ", "  ", ",", " ,", "x", "+", "\r", "\r\n", std::string_view("\0z", 2), "%", "!",
        "#", "&", " 5", "5", "E", "D2", "."};
    // clang-format on
    int failures = 0;
    for (const std::string_view body : bodies) {
        for (const std::string_view before : befores) {
            for (const std::string_view after : afters) {
                const std::string text =
                    std::string(before) + std::string(body) + std::string(after);
                // The second start begins at the body with the prefix behind it, so indexes must
                // count from the beginning of the text. With an empty prefix both starts are 0 and
                // the same scan is made twice.
                for (const std::size_t start : {std::size_t{0}, before.size()}) {
                    const console::ScannedNumber fast = scanNumber(text, start);
                    const console::ScannedNumber full = support::scanNumberFully(text, start);
                    // Unlike checkScan, this compares the value for refused numbers too, so both
                    // scanners must leave the same bits there.
                    const bool same = bitsOf(fast.value) == bitsOf(full.value) &&
                                      fast.outcome == full.outcome && fast.next == full.next &&
                                      fast.found == full.found;
                    // The count goes up for each difference, but only the first ten are printed;
                    // the final check reports the total.
                    if (!same && ++failures <= 10) {
                        ADD_FAILURE()
                            << '"' << text << "\" from " << start << ": " << std::hex
                            << bitsOf(fast.value) << " against " << bitsOf(full.value) << std::dec
                            << ", next " << fast.next << " against " << full.next;
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// ---- parseNumber and the verdict on a line ---------------------------------------------------

TEST(ParseNumber, raisesThroughTheRunState) {
    struct Case {
        const char* text;
        std::optional<runtime::ErrorCode> code;  // empty: no error
    };
    // "12 x" raises nothing: parseNumber leaves the text after the number without complaint.
    const Case cases[] = {{"12", std::nullopt},
                          {"1E39", runtime::ErrorCode::overflow},
                          {"1.5%", runtime::ErrorCode::typeMismatch},
                          {"12 x", std::nullopt}};
    for (const Case& c : cases) {
        // A new state for each row, so that nothing from one error reaches the next.
        runtime::RunState run;
        std::optional<runtime::ErrorCode> raised;
        try {
            // While the trap is alive, an error arrives as TrappedError with its code. It belongs
            // to the try block, so it is already destroyed when the handler runs.
            const runtime::RunState::ErrorTrap trap(run);
            console::parseNumber(run, c.text, 0);
        } catch (const runtime::TrappedError& e) {
            raised = e.code;
        }
        EXPECT_EQ(raised, c.code) << c.text;
    }
    // With no trap set, the same kind of error throws ProgramEnd instead.
    runtime::RunState untrapped;
    EXPECT_THROW(console::parseNumber(untrapped, "1E400", 0), runtime::ProgramEnd);
}

// ---- Random comparison with the reference ----------------------------------------------------

#if GEOTIME_HEAVY_TESTS
constexpr int randomCases = 1000000;
constexpr int boundaryCases = 400000;
#else
constexpr int randomCases = 20000;
// Each case makes three texts, and the cases are shared out evenly among three kinds of boundary,
// so 8000 means 24 000 scans.
constexpr int boundaryCases = 8000;
#endif

// The text must be a bare number, without a suffix or anything behind it, since the scan has to
// end at its size with found 0. The bits count only when the reference expects ok.
void checkAgainstReference(const DecimalText& t, int& failures) {
    const Expected want = expectedFor(t);
    const console::ScannedNumber got = scanNumber(t.text, 0);
    const bool same = got.outcome == want.outcome && got.next == t.text.size() && got.found == 0 &&
                      (want.outcome != ok || bitsOf(got.value) == want.bits);
    if (!same && ++failures <= 10) {
        ADD_FAILURE() << t.text << ": got " << std::hex << bitsOf(got.value) << " outcome "
                      << int(got.outcome) << " next " << std::dec << got.next << ", want "
                      << std::hex << want.bits << " outcome " << int(want.outcome);
    }
}

// The first digits may be zeros, which is wanted: they must not count among the 18.
std::string randomDigits(std::mt19937_64& rng, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += char('0' + rng() % 10);
    return s;
}

TEST(ScanNumberRandom, agreesWithTheExactReference) {
    // A fixed seed makes a failing text come back on the next run.
    std::mt19937_64 rng(0x5EED2024);
    int failures = 0;
    const char* letters[] = {"E", "e", "D", "d"};
    for (int i = 0; i < randomCases; ++i) {
        // From 1 to 25 digits, to fall on both sides of the 18-digit limit.
        const int length = 1 + int(rng() % 25);
        std::string mantissa = randomDigits(rng, length);
        if (rng() % 4 == 0) mantissa.insert(0, std::string(std::size_t(rng() % 6), '0'));
        // An index of 0 writes the point before the digits and one equal to the size writes it
        // after them, as in ".5" and "5.".
        const int point = rng() % 3 == 0 ? -1 : int(rng() % (mantissa.size() + 1));
        // Usually -75 to 45, which crosses both ends of the single range; one time in twenty -400
        // to 400, which goes beyond a double too.
        const std::int64_t exponent =
            rng() % 20 == 0 ? std::int64_t(rng() % 801) - 400 : std::int64_t(rng() % 121) - 75;
        const std::string sign = rng() % 3 == 0 ? "-" : (rng() % 5 == 0 ? "+" : "");
        std::string exponentPart;
        // The exponent may be left out only when it is 0; otherwise the text would no longer match
        // the number given to decimalText.
        if (exponent != 0 || rng() % 2 == 0) {
            exponentPart = letters[rng() % 4];
            exponentPart += exponent < 0 ? "-" : (rng() % 2 == 0 ? "+" : "");
            exponentPart += std::to_string(exponent < 0 ? -exponent : exponent);
        }
        DecimalText t = decimalText(sign, mantissa, point, exponentPart, exponent);
        // The blanks go in after digits and q were worked out, so the expected value stays put,
        // while the expected end moves along with the size of the text. They may also land before
        // or after the number.
        if (rng() % 8 == 0) {  // blanks anywhere inside change nothing
            for (int b = 0, n = 1 + int(rng() % 3); b < n; ++b) {
                t.text.insert(std::size_t(rng() % (t.text.size() + 1)), 1,
                              rng() % 2 == 0 ? ' ' : '\t');
            }
        }
        checkAgainstReference(t, failures);
    }
    EXPECT_EQ(failures, 0);
}

// The exact decimal digits of m · 2^e: text digits and a power of ten.
std::pair<std::string, std::int64_t> exactDecimal(Uint128 m, int e) {
    reference::BigNatural n(m);
    std::int64_t power = 0;
    if (e >= 0) {
        n.shiftLeft(e);
    } else {
        // A negative power of two is turned into a power of ten by m · 2^-k = m · 5^k · 10^-k, so
        // no digit is lost: 3 · 2^-2 becomes 3 · 25 = 75 with power -2, which is 0.75.
        for (int i = 0; i < -e; ++i) n.multiply(5);
        power = e;
    }
    return {n.decimal(), power};
}

// Texts of p significant digits just below, at and above an exact midpoint.
void checkNearMidpoint(std::mt19937_64& rng, Uint128 m, int e, int& failures) {
    auto [digits, power] = exactDecimal(m, e);
    // Up to 19 digits, one more than the scanner keeps, so the dropping of digits is tried near
    // the boundaries as well.
    const int p = 1 + int(rng() % std::min<std::size_t>(19, digits.size()));  // < 2^64
    const std::uint64_t truncated = std::stoull(digits.substr(0, static_cast<std::size_t>(p)));
    // Makes up for the digits cut off: "16777217" with power 0 and p = 3 gives 167 and q = 0 + 8 -
    // 3 = 5, so the texts are 166E5, 167E5 and 168E5.
    const std::int64_t q = power + std::int64_t(digits.size()) - p;
    for (int delta = -1; delta <= 1; ++delta) {
        // The -1 becomes 2^64 - 1 as an unsigned number, and adding it wraps round to one less.
        // The cut number is at least 1, because m is not zero and its first digit is not 0, so the
        // lowest text is "0".
        const std::string text = std::to_string(truncated + std::uint64_t(std::int64_t(delta)));
        checkAgainstReference(decimalText("", text, -1, "E" + std::to_string(q), q), failures);
    }
}

TEST(ScanNumberRandom, agreesNearRoundingBoundaries) {
    std::mt19937_64 rng(0xB0DA11);
    int failures = 0;
    for (int i = 0; i < boundaryCases; ++i) {
        switch (i % 3) {
            case 0: {  // between two singles, subnormals and the largest included
                std::uint32_t bits = static_cast<std::uint32_t>(rng()) & 0x7FFFFFFF;
                // Patterns of infinity and NaN become the largest single, whose upper midpoint is
                // the border to overflow.
                if (bits >= 0x7F800000) bits = 0x7F7FFFFF;
                const int biased = int(bits >> 23);
                // Normal singles get their implied top bit; subnormals have none and share the
                // exponent of the smallest normals, hence the 1 in the next line. For 1.0 the
                // biased exponent is 127, m is 2^23 and e is -23.
                const std::uint32_t m = (bits & 0x7FFFFF) | (biased != 0 ? 0x800000 : 0);
                const int e = (biased != 0 ? biased : 1) - 150;
                // The midpoint above m · 2^e is (m + 1/2) · 2^e, written in whole numbers as (2m +
                // 1) · 2^(e - 1). Above 1.0 that is 16777217 · 2^-24, about 1.0000000596.
                checkNearMidpoint(rng, Uint128{2} * m + 1, e - 1, failures);
                break;
            }
            case 1: {  // between two doubles within the single range
                const std::uint64_t m = (std::uint64_t{1} << 52) | (rng() >> 12);
                // The leading bit weighs from 2^-150 to 2^129, from half the smallest subnormal to
                // just past the largest single.
                const int e = int(rng() % 280) - 150 - 52;
                checkNearMidpoint(rng, Uint128{2} * m + 1, e - 1, failures);
                break;
            }
            default: {  // between two 64-bit significands
                // The top bit is set so that all 64 bits are significant; 2m + 1 then needs 65
                // bits, which is why the midpoint is computed in Uint128.
                const std::uint64_t m = rng() | (std::uint64_t{1} << 63);
                const int e = int(rng() % 280) - 150 - 63;
                checkNearMidpoint(rng, Uint128{2} * m + 1, e - 1, failures);
                break;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
