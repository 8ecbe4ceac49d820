#include "platform/buffered_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A raw read that gives these results one after the other: a text is read (at most as much as
// fits), an empty text is the end, and the end stays. Counts its calls.
struct Reads {
    std::vector<std::string> results;
    std::size_t at = 0;
    int calls = 0;
    int error = 0;  // a negative result at this call (counted from 1), none when 0
    platform::BufferedInput::Read read() {
        return [this](char* bytes, std::size_t capacity) -> std::ptrdiff_t {
            ++calls;
            if (calls == error) return -1;
            if (at == results.size()) return 0;
            const std::string& block = results[at++];
            const std::size_t n = std::min(capacity, block.size());
            std::memcpy(bytes, block.data(), n);
            return static_cast<std::ptrdiff_t>(n);
        };
    }
};

TEST(BufferedInput, readsABlockOnlyWhenAllIsTaken) {
    Reads reads{{"12\r", "x"}};
    platform::BufferedInput input(reads.read());
    EXPECT_EQ(input.held(), "");
    EXPECT_EQ(input.peek(), "12\r");
    input.take(2);
    EXPECT_EQ(input.peek(), "\r");
    EXPECT_EQ(input.held(), "\r");
    EXPECT_EQ(reads.calls, 1);
    EXPECT_EQ(input.readByte(), '\r');
    EXPECT_EQ(input.readByte(), 'x');
    EXPECT_EQ(reads.calls, 2);
    EXPECT_EQ(input.peek(), "");
    EXPECT_EQ(input.readByte(), -1);
    EXPECT_EQ(reads.calls, 3);  // the end is read once and stays
}

TEST(BufferedInput, aReadErrorEndsTheInputAndEveryByteComesThrough) {
    Reads failing{{"never"}};
    failing.error = 1;
    platform::BufferedInput broken(failing.read());
    EXPECT_EQ(broken.peek(), "");
    EXPECT_EQ(broken.peek(), "");
    EXPECT_EQ(failing.calls, 1);

    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    Reads bytes{{all + all}};
    platform::BufferedInput input(bytes.read());
    std::string got;
    for (int b; (b = input.readByte()) != -1;) got += static_cast<char>(b);
    EXPECT_EQ(got, all + all);
}

}  // namespace
