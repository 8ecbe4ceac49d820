#pragma once
// Eight bytes of text looked at in one 64-bit word, for the console's runs of plain characters.

#include <cstdint>
#include <cstring>

namespace console {

// The eight bytes from p on as a word. requires eight readable bytes at p
inline std::uint64_t wordAt(const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether any byte of v is below n, for 1 <= n <= 128: the borrow of a lower byte can mark a
// higher one, but never a word without such a byte. The bytes' order does not matter.
constexpr bool anyByteBelow(std::uint64_t v, std::uint64_t n) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    return ((v - ones * n) & ~v & ones * 0x80) != 0;
}
static_assert(anyByteBelow(0x2020202020200D20u, 14) && !anyByteBelow(0x2020202020200E20u, 14) &&
              !anyByteBelow(0xFFFFFFFFFFFFFFFFu, 128) && anyByteBelow(0x7F00000000000000u, 1));

}  // namespace console
