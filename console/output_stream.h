#pragma once
// The text of standard output as a byte stream, where it is not the screen: CR LF line ends, no
// control sequences, the column counted for the editor. Gathered for the host and sent whole.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host.h"

namespace console {

// The next column of the form 8k + 1 after column: the tab stops of the screen and the stream.
constexpr int nextTabStop(int column) {
    constexpr int tabWidth = 8;
    return (column - 1) / tabWidth * tabWidth + tabWidth + 1;
}

class OutputStream {
public:
    explicit OutputStream(platform::Host& h) : host(h) {}

    // A new line of output begins: column 1.
    void restart() { column_ = 1; }
    // Text as it is printed: NUL dropped, CR and LF as CR LF, the rest as it is.
    void text(std::string_view text);
    void newLine() {
        append("\r\n");
        column_ = 1;
    }
    void bell() { append("\a"); }  // the column does not move
    // Sends what is gathered to the host in one write.
    void send();
    // The column the next byte goes to; not bounded by the screen: the stream does not wrap.
    int column() const { return column_; }

private:
    void character(std::uint8_t c);
    // Gathers bytes for the host; what does not fit sends what is gathered first.
    void append(std::string_view bytes) {
        if (bytes.size() > bytes_.size() - size) return appendLong(bytes);
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(size));
        size += bytes.size();
    }
    void appendLong(std::string_view bytes);

    platform::Host& host;
    int column_ = 1;
    // A batch bigger than this goes to the host in more than one write.
    std::array<char, 4096> bytes_;
    std::size_t size = 0;
};

}  // namespace console
