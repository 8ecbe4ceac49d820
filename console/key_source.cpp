#include "console/key_source.h"

namespace console {

KeySource::KeySource(platform::Keyboard& k, platform::Host& h) : keyboard(k), host(h) {}

std::optional<KeyResult> KeySource::next() {
    if (!redirected()) return translateKey(keyboard.readKey());
    int byte = host.readInputByte();
    if (skipLineFeed) {
        skipLineFeed = false;
        if (byte == '\n') byte = host.readInputByte();
    }
    if (byte < 0) return std::nullopt;
    skipLineFeed = byte == '\r';
    return translateInputByte(static_cast<std::uint8_t>(byte));
}

}  // namespace console
