#pragma once
// A keyboard that delivers a script of key presses in order. A pause in the script makes
// keyWaiting() false until the next press is taken, as if the user stopped typing there.
// Reading past the end of the script throws std::runtime_error: the test went wrong.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace fakes {

class ScriptedKeyboard : public platform::Keyboard {
public:
    // Adds one press per character of text.
    ScriptedKeyboard& type(std::string_view text);
    ScriptedKeyboard& press(platform::KeyPress key);
    ScriptedKeyboard& extended(std::uint8_t code) {
        return press(platform::KeyPress::extendedKey(code));
    }
    ScriptedKeyboard& pause();
    // As a new keyboard, onRead apart; the script's buffer is kept, so that one keyboard made for
    // many runs allocates nothing when the next script is no longer.
    void reset();

    platform::KeyPress readKey() override;
    bool keyWaiting() override;
    void discardPending() override;

    std::size_t remaining() const;
    // Called at each readKey before the press is taken: lets a test look at the screen while
    // the editor waits.
    std::function<void()> onRead;
    int reads = 0;
    int discards = 0;

private:
    struct Step {
        platform::KeyPress key;
        bool pause = false;
    };
    std::vector<Step> script;
    std::size_t next = 0;
};

}  // namespace fakes
