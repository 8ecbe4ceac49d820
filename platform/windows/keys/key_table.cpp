#include "platform/windows/keys/key_table.h"

#include "platform/cp437.h"
#include "platform/pc_keyboard.h"

namespace platform {
namespace {

constexpr std::uint16_t altVirtualKey = 0x12;  // VK_MENU

// The typed character in code page 437; control characters (Ctrl with a letter) as they are.
std::optional<KeyPress> characterOf(char16_t character) {
    if (character < 0x20 || character == 0x7F) {
        return KeyPress::typed(static_cast<std::uint8_t>(character));
    }
    if (const auto code = cp437::fromUnicode(character)) return KeyPress::typed(*code);
    return std::nullopt;
}

}  // namespace

std::optional<KeyPress> pcKeyOf(const ConsoleKeyRecord& record) {
    if (!record.keyDown) {
        if (record.virtualKey == altVirtualKey && record.character != 0) {
            return characterOf(record.character);
        }
        return std::nullopt;
    }
    const bool alt = (record.controlKeys & (controlKey::leftAlt | controlKey::rightAlt)) != 0;
    const bool ctrl = (record.controlKeys & (controlKey::leftCtrl | controlKey::rightCtrl)) != 0;
    const bool shift = (record.controlKeys & controlKey::shift) != 0;
    const bool enhanced = (record.controlKeys & controlKey::enhanced) != 0;
    const auto modifiers = static_cast<std::uint8_t>(
        (alt ? modifier::alt : 0) | (ctrl ? modifier::ctrl : 0) | (shift ? modifier::shift : 0));
    // The console's scan codes are the PC's; a larger one is no key of the PC keyboard.
    const auto scanCode = static_cast<std::uint8_t>(record.scanCode <= 0xFF ? record.scanCode : 0);
    // AltGr is Ctrl and Alt together; the character it gives is the key.
    const bool altGrCharacter = alt && ctrl && record.character != 0;
    if (const auto key = pc::specialKey(scanCode, enhanced, modifiers); key && !altGrCharacter) {
        if (key->numLock && record.character != 0) return characterOf(record.character);
        return key->press;
    }
    if (record.character == 0) return std::nullopt;
    if (alt && !ctrl) return pc::altTypingKey(scanCode);
    return characterOf(record.character);
}

}  // namespace platform
