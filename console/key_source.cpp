/*
 * Supplies the line editor with translated keys, one at a time from the keyboard or from
 * redirected input, or as runs of typed characters from redirected input alone. Both redirected
 * paths peek at the bytes, take only what they used, and look keys up in one table, so they can be
 * mixed freely. They also share the flag that joins a CR and a following LF into one line end.
 */
#include "console/key_source.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "console/byte_words.h"

namespace console {
namespace {

// Whether the eight bytes of v are all 32 to 253, the bytes that are typed as themselves.
constexpr bool allTypedAsThemselves(std::uint64_t v) {
    // Inverting turns the upper limit into a lower one: 253 becomes 2 and passes, while 254 and
    // 255 become 1 and 0 and are caught.
    return !anyByteBelow(v, 32) && !anyByteBelow(~v, 2);
}
static_assert(allTypedAsThemselves(0x2020FDFD41613039u) &&
              !allTypedAsThemselves(0x2020FEFD41613039u) &&
              !allTypedAsThemselves(0x202020201F202020u) &&
              !allTypedAsThemselves(0xFF20202020202020u));

// Each byte of redirected input as a key, worked out once.
const std::array<KeyResult, 256>& inputByteKeys() {
    static const std::array<KeyResult, 256> keys = [] {
        std::array<KeyResult, 256> all{};
        for (std::size_t byte = 0; byte < all.size(); ++byte)
            all[byte] = translateInputByte(static_cast<std::uint8_t>(byte));
        return all;
    }();
    return keys;
}

}  // namespace

KeySource::KeySource(platform::Keyboard& k, platform::Host& h, const runtime::RunState& r)
    : keyboard(k), host(h), run(r) {}

std::optional<KeyResult> KeySource::next() {
    if (!redirected()) return translateKey(keyboard.readKey());
    std::string_view ahead = host.peekInput();
    if (skipLineFeed && !ahead.empty()) {
        skipLineFeed = false;
        if (ahead.front() == '\n') {
            host.takeInput(1);
            ahead = host.peekInput();
        }
    }
    if (ahead.empty()) return std::nullopt;
    const auto byte = static_cast<std::uint8_t>(ahead.front());
    host.takeInput(1);
    // For "1\r\n2" the CR gives enter and sets this; the next call drops the LF, which would
    // otherwise be a second enter, and gives 2.
    skipLineFeed = byte == '\r';
    return inputByteKeys()[byte];
}

std::size_t KeySource::takeTyped(char* into, std::size_t max) {
    if (!redirected()) return 0;
    const std::string_view ahead = host.peekInput();
    if (ahead.empty()) return 0;
    std::size_t at = 0;
    if (skipLineFeed) {
        skipLineFeed = false;
        if (ahead.front() == '\n') at = 1;
    }
    std::size_t count = 0;
    // A line's common bytes go eight at a time.
    for (; ahead.size() - at >= 8 && max - count >= 8; at += 8, count += 8) {
        // Not the end of the run: the loop below goes through this word byte by byte, taking what
        // precedes the first key that is not typed.
        if (!allTypedAsThemselves(wordAt(ahead.data() + at))) break;
        std::copy_n(ahead.data() + at, 8, into + count);
    }
    const std::array<KeyResult, 256>& keys = inputByteKeys();
    for (; at < ahead.size() && count < max; ++at) {
        const KeyResult key = keys[static_cast<std::uint8_t>(ahead[at])];
        if (key.kind != KeyResult::Kind::typed) break;
        into[count++] = static_cast<char>(key.value);
    }
    // Counts input bytes, not characters, so a skipped line feed is taken even when no character
    // follows it.
    if (at > 0) host.takeInput(at);
    return count;
}

}  // namespace console
