// The number parser on arbitrary bytes: every item of the line read the way a request for
// several values reads them, with the invariants that the input relies on checked after each.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/decimal_to_single.h"
#include "console/number_parser.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

char capital(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool sameScan(const console::ScannedNumber& a, const console::ScannedNumber& b) {
    return std::bit_cast<std::uint32_t>(a.value) == std::bit_cast<std::uint32_t>(b.value) &&
           a.outcome == b.outcome && a.next == b.next && a.found == b.found;
}

void checkItems(std::string_view line) {
    std::size_t start = 0;
    for (;;) {
        const console::ScannedNumber r = console::scanNumber(line, start);
        require(r.next >= start && r.next <= line.size());
        const char there = r.next < line.size() ? line[r.next] : '\0';
        require(r.found == capital(there));
        require(!isBlank(r.found));  // trailing blanks are part of the item
        require(sameScan(r, console::scanNumber(line, start)));
        if (r.outcome != console::ParseOutcome::ok) require(r.value == 0.0f);
        if (r.found != ',') return;
        start = r.next + 1;
    }
}

void checkVerdict(std::string_view line) {
    using Kind = console::LineVerdict::Kind;
    const console::ScannedNumber r = console::scanNumber(line, 0);
    const console::LineVerdict v = console::judgeSingleValueLine(line);
    switch (r.outcome) {
        case console::ParseOutcome::overflow:
            require(v.kind == Kind::error && v.error == 6);
            break;
        case console::ParseOutcome::typeMismatch:
            require(v.kind == Kind::error && v.error == 13);
            break;
        case console::ParseOutcome::ok:
            if (r.found == '\0') {
                require(v.kind == Kind::accepted && std::bit_cast<std::uint32_t>(v.value) ==
                                                        std::bit_cast<std::uint32_t>(r.value));
            } else {
                require(v.kind == Kind::redo);
            }
            break;
    }
}

// The rounding's fast estimate against its exact comparison, on digits and an exponent taken
// from the first bytes.
void checkRounding(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return;
    std::uint64_t raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    const std::uint64_t digits = 1 + raw % 999999999999999999u;
    const int span = console::maxDecimalPower - console::minDecimalPower + 1;
    const int exponent = console::minDecimalPower + data[8] % span;
    require(console::roundTo64Bits(digits, exponent) ==
            console::roundTo64BitsExactly(digits, exponent));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    checkItems(line);
    checkVerdict(line);
    checkRounding(data, size);
    return 0;
}
