#pragma once
// Numeric input: a prompt, one edited line, and the values it holds, asked again until the line
// is acceptable.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace console {

class LineEditor;
class TextScreen;

// The record that goes with every numeric input, as laid out in bytes: a 16-bit little-endian
// count of the bytes that follow, the flags byte, then one type code per value.
class InputRequest {
public:
    static constexpr std::uint8_t noQuestionMarkFlag = 0x01;
    static constexpr std::uint8_t stayOnLineFlag = 0x02;
    static constexpr std::uint8_t singlePrecision = 4;

    // requires the record to hold the flags byte and as many type codes as it counts.
    constexpr explicit InputRequest(std::span<const std::uint8_t> record) : bytes(record) {
        assert(bytes.size() >= 3 && countWord() >= 1 && bytes.size() >= 2u + countWord());
    }

    constexpr std::size_t itemCount() const { return countWord() - 1u; }
    constexpr bool noQuestionMark() const { return (bytes[2] & noQuestionMarkFlag) != 0; }
    constexpr bool stayOnLine() const { return (bytes[2] & stayOnLineFlag) != 0; }
    constexpr std::uint8_t typeCode(std::size_t item) const { return bytes[3 + item]; }

private:
    constexpr std::size_t countWord() const {
        return static_cast<std::size_t>(bytes[0] | bytes[1] << 8);
    }
    std::span<const std::uint8_t> bytes;
};

// The dialogue's request: one single-precision value, no question mark, a line end after it.
inline constexpr std::uint8_t singleValueRequestBytes[] = {2, 0, InputRequest::noQuestionMarkFlag,
                                                           InputRequest::singlePrecision};

// Shows the prompt, edits one line and reads request.itemCount() values from it into values
// (each type code is read as single precision, the only type ever requested); a refused line gets
// its message ("Overflow", "Type mismatch"; none for a line that is only wrong), "Redo from start"
// and the prompt again. Nothing is raised for it and the run state is not touched.
// requires values.size() == request.itemCount().
void inputValues(TextScreen& screen, LineEditor& editor, std::string_view prompt,
                 const InputRequest& request, std::span<float> values);

// inputValues for a request of one value; returns it.
float inputNumber(TextScreen& screen, LineEditor& editor, std::string_view prompt,
                  const InputRequest& request);

}  // namespace console
