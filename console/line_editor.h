#pragma once
// The line editor: one typed line of at most 255 bytes, edited on the screen at the cursor.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/key_tables.h"

namespace runtime {
class RunState;
}

namespace console {

class KeySource;
class TextScreen;

inline constexpr std::size_t maxLineBytes = 255;
// Typed characters gathered while further presses wait, put into the line in one redisplay.
inline constexpr std::size_t maxPendingBytes = 16;

class LineEditor {
public:
    LineEditor(TextScreen& screen, KeySource& keys, runtime::RunState& run);

    // Runs the editor from the screen cursor until Enter and returns the typed line (valid until
    // the next call). A break ends the run through the run state's breakProgram, the end of
    // redirected input through error 62.
    std::string_view editLine();

private:
    // The fuzz targets' and the tests' view of the line being typed.
    friend struct TestProbe;

    struct Snapshot {
        std::array<char, maxLineBytes> text;
        std::size_t length;
        std::size_t cursor;
    };
    Snapshot snapshot() const { return {text, length, cursor}; }
    std::string_view line() const { return {text.data(), length}; }

    std::optional<KeyResult> readKey();
    bool typeAhead();
    void act(KeyResult key);
    void edit(EditCode code);
    void type(char c);
    void insertPending();
    void insertCharacters(std::string_view characters);
    void removeAt(std::size_t index);
    // from: no position before it changed.
    void redisplayChange(const Snapshot& before, std::size_t from = 0);
    void redisplay(const Snapshot& before, std::size_t start);
    void stepLeft();
    void stepRight();
    void rightEdge();
    void moveToEnd();
    void finishLine();

    TextScreen& screen;
    KeySource& keys;
    runtime::RunState& run;

    std::array<char, maxLineBytes> text{};
    std::size_t length = 0;
    std::size_t cursor = 0;  // 0..length; length is just after the last character
    bool insertMode = false;
    std::array<char, maxPendingBytes> pending{};
    std::size_t pendingCount = 0;
    bool done = false;
    bool echo = false;  // whether the echo reaches the screen during this line
};

}  // namespace console
