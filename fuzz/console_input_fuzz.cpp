// Arbitrary bytes as the keys of repeated numeric inputs on the in-memory display. The first byte
// picks the setting (screen size, redirection, keyboard or standard input, standard input read
// byte by byte or in one block); the rest are the keys. Every run must end in accepted values, a
// break or error 62, with the typed line within its 255 bytes and the cursor on the text window at
// every wait for a key.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "console/key_source.h"
#include "console/line_editor.h"
#include "console/numeric_input.h"
#include "console/text_screen.h"
#include "fakes/capture_host.h"
#include "fakes/memory_display.h"
#include "fakes/scripted_keyboard.h"
#include "runtime/support/run_state.h"
#include "support/console_probe.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

struct Screen {
    int columns, rows;
};
// The smallest are the fewest rows a display reports (a smaller host shows them clipped).
constexpr Screen screens[] = {{80, 25}, {40, 25}, {80, 3}, {40, 8},
                              {80, 50}, {80, 24}, {40, 3}, {80, 4}};

struct Rig;
void check(const Rig& rig);

// Standard input that checks the invariants at every read the editor makes: byte by byte, as
// from a pipe that gives one byte at a time, or all that is left in one block, as from a file.
struct CheckingHost : fakes::CaptureHost {
    const Rig* rig = nullptr;
    bool blocks = false;
    int readInputByte() override {
        check(*rig);
        return CaptureHost::readInputByte();
    }
    std::string_view peekInput() override {
        if (!blocks) return CaptureHost::peekInput();
        check(*rig);
        if (inputRead == input.size()) {
            ++endReads;
            return {};
        }
        return input.substr(inputRead);
    }
    void takeInput(std::size_t count) override {
        if (!blocks) return CaptureHost::takeInput(count);
        inputRead += count;
    }
};

// The display and the keyboard, made once and reset for each run, and the host's output buffer,
// so that a run allocates nothing of its own once they have grown to the largest screen and the
// longest input.
struct Doubles {
    Doubles() {
        display.recordRuns = false;
        keyboard.onRead = [this] { check(*rig); };
    }
    fakes::MemoryDisplay display;
    fakes::ScriptedKeyboard keyboard;
    std::string output;
    const Rig* rig = nullptr;
};

// The console on the doubles and a new host, made anew for each run.
struct Rig {
    Rig(Doubles& d, Screen size, bool inputRedirected, bool outputRedirected)
        : doubles(d), display(d.display), keyboard(d.keyboard) {
        display.reset(size.columns, size.rows);
        keyboard.reset();
        doubles.rig = this;
        host.rig = this;
        host.output = std::move(doubles.output);
        host.output.clear();
        run.setRedirection({.input = inputRedirected, .output = outputRedirected});
        if (!screen.openConsole()) fail("openConsole");
    }
    ~Rig() { doubles.output = std::move(host.output); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    Doubles& doubles;
    fakes::MemoryDisplay& display;
    fakes::ScriptedKeyboard& keyboard;
    CheckingHost host;
    runtime::RunState run;
    console::TextScreen screen{display, host, run};
    console::KeySource keys{keyboard, host, run};
    console::LineEditor editor{screen, keys, run};
};

// Without coverage feedback: its comparisons only guard the invariants, and tracing them at
// every key would steer nothing and slow every run.
__attribute__((no_sanitize("coverage"))) void check(const Rig& rig) {
    using console::TestProbe;
    const std::size_t length = TestProbe::lineLength(rig.editor);
    if (length > console::maxLineBytes) fail("line longer than 255 bytes");
    if (TestProbe::lineCursor(rig.editor) > length) fail("cursor past the line");
    const console::TextScreen& s = rig.screen;
    if (s.cursorRow() < TestProbe::windowTop(s) || s.cursorRow() > TestProbe::windowBottom(s)) {
        fail("cursor row");
    }
    if (s.cursorColumn() < 1 || s.cursorColumn() > s.columns() + 1) fail("cursor column");
}

// Keyboard presses from bytes: 0 introduces an extended code, and 0 0 is the break key.
void scriptKeys(fakes::ScriptedKeyboard& keyboard, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte == 0 && i + 1 < bytes.size()) {
            keyboard.press(platform::KeyPress::extendedKey(static_cast<std::uint8_t>(bytes[++i])));
        } else if (byte == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\xFF') {
            keyboard.pause();  // the user stops typing: the batch goes in
            ++i;
        } else {
            keyboard.press(platform::KeyPress::typed(byte));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t setting = data[0];
    const std::string_view keys(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool fromKeyboard = (setting & 0x01) != 0;
    const bool outputRedirected = (setting & 0x02) != 0;
    const Screen screenSize = screens[(setting >> 2) % std::size(screens)];
    const bool inputInBlocks = (setting & 0x80) != 0;
    const std::uint8_t requestBytes[] = {2, 0, static_cast<std::uint8_t>((setting >> 5) & 3), 4};
    const console::InputRequest request(requestBytes);

    static Doubles doubles;
    Rig rig(doubles, screenSize, !fromKeyboard, outputRedirected);
    if (fromKeyboard) {
        scriptKeys(rig.keyboard, keys);
    } else {
        rig.host.input = keys;
        rig.host.blocks = inputInBlocks;
    }
    rig.screen.clearScreen();
    std::size_t consumed = 0;
    for (;;) {
        try {
            const float value =
                console::inputNumber(rig.screen, rig.editor, rig.run, "? ", request);
            if (!std::isfinite(value)) fail("value not finite");
        } catch (const runtime::ProgramEnd& end) {
            const bool expected = end.kind == runtime::EndKind::breakKey ||
                                  (end.kind == runtime::EndKind::runtimeError && end.code == 62);
            if (!expected) fail("unexpected end of the run");
            if (fromKeyboard && end.kind != runtime::EndKind::breakKey) {
                fail("end of input from the keyboard");
            }
            break;
        } catch (const std::runtime_error&) {
            if (!fromKeyboard) fail("keyboard read while input is redirected");
            break;  // the key script ran out
        }
        check(rig);
        // Every accepted line takes at least its Enter: no input is read twice.
        const std::size_t now =
            fromKeyboard ? static_cast<std::size_t>(rig.keyboard.reads) : rig.host.inputRead;
        if (now <= consumed) fail("an input took no key");
        consumed = now;
    }
    // No error trap outlives the inputs: a raise now ends the run.
    try {
        rig.run.raiseRuntimeError(runtime::ErrorCode::overflow);
    } catch (const runtime::TrappedError&) {
        fail("error trap left set");
    } catch (const runtime::ProgramEnd&) {
    }
    return 0;
}
