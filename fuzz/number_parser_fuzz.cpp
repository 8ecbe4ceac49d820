// The number parser on arbitrary bytes: every item of the line read the way a request for
// several values reads them, with the invariants that the input relies on checked after each
// and the result held to the full scanner's (the common form takes a shorter path);
// and the line typed into the dialogue's numeric input, which must accept, refuse or report it
// as the scan of its one item says.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/numbers/decimal_to_single.h"
#include "console/numbers/number_parser.h"
#include "console/numbers/round_to_64_bits.h"
#include "console/numeric_input.h"
#include "fakes/console_rig.h"
#include "support/slow_paths.h"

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
        require(sameScan(r, support::scanNumberFully(line, start)));  // the short path's verdict
        if (r.outcome != console::ParseOutcome::ok) require(r.value == 0.0f);
        if (r.found != ',') return;
        start = r.next + 1;
    }
}

// What the editor keeps of bytes typed one by one: the characters that type themselves (not
// the control keys, not 253, which types nothing), up to the longest line.
std::string typableLine(std::string_view bytes) {
    std::string line;
    for (const char c : bytes) {
        const auto code = static_cast<std::uint8_t>(c);
        if (code >= 32 && code != 253 && line.size() < console::maxLineBytes) line += c;
    }
    return line;
}

// The line typed at the dialogue's request, with standard output redirected so that the
// transcript shows the verdict; a refused line is followed by a 7 that is accepted.
void checkInput(std::string_view bytes) {
    const std::string line = typableLine(bytes);
    fakes::ConsoleRig rig(80, 25, {.input = false, .output = true});
    rig.keyboard.type(line).type("\r").type("7\r");
    const console::InputRequest request{console::singleValueRequestBytes};
    const float value = console::inputNumber(rig.screen, rig.editor, "", request);
    require(rig.run.lastErrorCode == 0);  // a refusal reports nothing

    const console::ScannedNumber r = console::scanNumber(line, 0);
    const bool accepted = r.outcome == console::ParseOutcome::ok && r.found == '\0';
    std::string expected = line + "\r\n";
    if (accepted) {
        require(std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(r.value));
        require(rig.keyboard.remaining() == 2);
    } else {
        if (r.outcome == console::ParseOutcome::overflow) expected += "\r\nOverflow";
        if (r.outcome == console::ParseOutcome::typeMismatch) expected += "\r\nType mismatch";
        expected += "\r\nRedo from start\r\n7\r\n";
        require(value == 7.0f);
    }
    require(rig.host.output == expected);
}

// The rounding's fast estimate against its exact comparison, and the short way to the single
// against the three roundings, on digits and an exponent taken from the first bytes.
void checkRounding(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return;
    std::uint64_t raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    const std::uint64_t digits = 1 + raw % 999999999999999999u;
    const int span = console::maxDecimalPower - console::minDecimalPower + 1;
    const int exponent = console::minDecimalPower + data[8] % span;
    require(console::roundTo64Bits(digits, exponent) ==
            support::roundTo64BitsExactly(digits, exponent));
    const console::RoundedSingle shortWay = console::decimalToSingle(digits, exponent, false);
    const console::RoundedSingle steps = console::decimalToSingleInSteps(digits, exponent, false);
    require(shortWay.overflow == steps.overflow && std::bit_cast<std::uint32_t>(shortWay.value) ==
                                                       std::bit_cast<std::uint32_t>(steps.value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    checkItems(line);
    checkInput(line);
    checkRounding(data, size);
    return 0;
}
