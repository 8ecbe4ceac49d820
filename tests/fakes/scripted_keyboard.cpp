/*
 * Plays a script of keys and pauses through one index, next. The adding methods return the
 * keyboard, so calls chain. Reading and discarding only move the index on; reset alone empties the
 * script.
 */
#include "fakes/scripted_keyboard.h"

#include <stdexcept>

namespace fakes {

ScriptedKeyboard& ScriptedKeyboard::type(std::string_view text) {
    for (char c : text) press(platform::KeyPress::typed(static_cast<std::uint8_t>(c)));
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::press(platform::KeyPress key) {
    script.push_back({key, false});
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::pause() {
    script.push_back({{}, true});
    return *this;
}

void ScriptedKeyboard::reset() {
    script.clear();
    next = 0;
    reads = 0;
    discards = 0;
}

platform::KeyPress ScriptedKeyboard::readKey() {
    while (next < script.size() && script[next].pause) ++next;
    // Pauses at the end are skipped too, so a script with only pauses left also throws.
    if (next == script.size()) throw std::runtime_error("the key script ran out");
    ++reads;
    // The index has not moved yet, so remaining() still counts this key inside the callback,
    // though reads already does.
    if (onRead) onRead();
    return script[next++].key;
}

bool ScriptedKeyboard::keyWaiting() {
    return next < script.size() && !script[next].pause;
}

void ScriptedKeyboard::discardPending() {
    ++discards;
    // Only what was typed ahead goes: the script after the next pause is still to be typed.
    while (next < script.size() && !script[next].pause) ++next;
}

std::size_t ScriptedKeyboard::remaining() const {
    std::size_t count = 0;
    for (std::size_t i = next; i < script.size(); ++i)
        if (!script[i].pause) ++count;
    return count;
}

}  // namespace fakes
