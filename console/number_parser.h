#pragma once
// Reading a number item from a typed line.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace runtime {
class RunState;
}

namespace console {

enum class ParseOutcome : std::uint8_t {
    ok,
    overflow,      // error 6: beyond the double range, or rounding to single overflows
    typeMismatch,  // error 13: a "%" or "&" suffix on an item that does not qualify
};

struct ScannedNumber {
    float value = 0;
    ParseOutcome outcome = ParseOutcome::ok;
    std::size_t next = 0;  // just after the item and its trailing blanks
    char found = 0;        // the character there, letters as capitals; 0 at the end of the line
};

// Pure: reads one numeric item of line from start on. Raises nothing.
ScannedNumber scanNumber(std::string_view line, std::size_t start);

// scanNumber, raising error 6 or 13 through the run state for an outcome that is one.
ScannedNumber parseNumber(runtime::RunState& run, std::string_view line, std::size_t start);

// What a typed line gives to a request for one single-precision value.
struct LineVerdict {
    enum Kind : std::uint8_t { accepted, redo, error } kind = redo;
    float value = 0;          // when accepted
    std::uint16_t error = 0;  // 6 or 13, when error
};
LineVerdict judgeSingleValueLine(std::string_view line);

}  // namespace console
