#pragma once
// The keyboard: PC key presses, in the order they were made.

#include <cstdint>

namespace platform {

// A key press as a PC keyboard reports it: a character code 1..255, or character 0 and an
// extended (scan) code, or neither: the break key.
struct KeyPress {
    std::uint8_t character = 0;
    std::uint8_t extended = 0;

    static constexpr KeyPress typed(std::uint8_t c) { return {c, 0}; }
    static constexpr KeyPress extendedKey(std::uint8_t code) { return {0, code}; }
    static constexpr KeyPress breakKey() { return {0, 0}; }
    constexpr bool isBreak() const { return character == 0 && extended == 0; }
    friend constexpr bool operator==(KeyPress, KeyPress) = default;
};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Waits for the next press; presses made earlier come first.
    virtual KeyPress readKey() = 0;
    // Whether a press is waiting, without waiting and without taking it.
    virtual bool keyWaiting() = 0;
    // Waits until any key is pressed, also one that readKey does not report (a byte that is no
    // key of the PC keyboard), and takes it: the end prompt takes any key.
    virtual void waitForAnyKey() { readKey(); }
    // Drops every press not yet taken, and whatever the terminal holds unread.
    virtual void discardPending() = 0;
};

// How a keyboard reports that its terminal or console went away (the end of its input, a hangup,
// an error that reading cannot get past): the run ends at once and touches the terminal no more.
// A keyboard marks its terminal gone first where it keeps such a mark. Throws
// runtime::ProgramEnd with EndKind::hangup, which startProgram turns into the hangup status.
[[noreturn]] void terminalGone();

}  // namespace platform
