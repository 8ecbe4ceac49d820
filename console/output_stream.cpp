#include "console/output_stream.h"

#include "console/byte_words.h"

namespace console {
namespace {

// The codes that the byte stream acts on or drops; every other byte goes out as it is and takes
// one column.
constexpr bool actsOnStream(std::uint8_t c) {
    constexpr std::uint32_t codes = 1u << 0 | 1u << 9 | 1u << 10 | 1u << 11 | 1u << 12 | 1u << 13;
    return c < 32 && ((codes >> c) & 1) != 0;
}

}  // namespace

// Runs of bytes that only move the column are appended whole.
void OutputStream::text(std::string_view text) {
    while (!text.empty()) {
        std::size_t end = 0;
        // Words without a byte below 14, where every code that acts on the stream is; the last
        // word of a longer text may overlap the one before it.
        while (text.size() - end >= 8 && !anyByteBelow(wordAt(text.data() + end), 14)) end += 8;
        if (end < text.size() && end >= 8 &&
            !anyByteBelow(wordAt(text.data() + text.size() - 8), 14)) {
            end = text.size();
        }
        while (end < text.size() && !actsOnStream(static_cast<std::uint8_t>(text[end]))) ++end;
        append(text.substr(0, end));
        column_ += static_cast<int>(end);
        if (end == text.size()) return;
        character(static_cast<std::uint8_t>(text[end]));
        text.remove_prefix(end + 1);
    }
}

void OutputStream::character(std::uint8_t c) {
    switch (c) {
        case 0:
            return;  // dropped: the column does not move either
        case 10:
        case 13:
            newLine();
            return;
        case 9:
            column_ = nextTabStop(column_);
            break;
        case 11:
        case 12:
            column_ = 1;
            break;
        default:
            ++column_;
    }
    const char byte = static_cast<char>(c);
    append(std::string_view(&byte, 1));
}

void OutputStream::send() {
    if (size == 0) return;
    host.writeOutput(std::string_view(bytes_.data(), size));  // failures are ignored
    size = 0;
}

void OutputStream::appendLong(std::string_view bytes) {
    send();
    if (bytes.size() > bytes_.size()) {
        host.writeOutput(bytes);
        return;
    }
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
    size = bytes.size();
}

}  // namespace console
