#include "console/key_source.h"

#include <array>
#include <string_view>

namespace console {
namespace {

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
    const std::array<KeyResult, 256>& keys = inputByteKeys();
    std::size_t count = 0;
    for (; at < ahead.size() && count < max; ++at) {
        const KeyResult key = keys[static_cast<std::uint8_t>(ahead[at])];
        if (key.kind != KeyResult::Kind::typed) break;
        into[count++] = static_cast<char>(key.value);
    }
    if (at > 0) host.takeInput(at);
    return count;
}

}  // namespace console
