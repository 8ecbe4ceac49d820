#pragma once
// The console's parts wired to the fakes, as the tests use them.

#include <string>

#include "console/key_source.h"
#include "console/line_editor.h"
#include "console/text_screen.h"
#include "fakes/capture_host.h"
#include "fakes/memory_display.h"
#include "fakes/scripted_keyboard.h"
#include "runtime/support/run_state.h"

namespace fakes {

using Redirection = runtime::Redirection;

struct ConsoleRig {
    explicit ConsoleRig(int columns = 80, int rows = 25, Redirection redirected = {})
        : display(columns, rows) {
        run.setRedirection(redirected);
        screen.openConsole();
    }

    // Standard input for a redirected rig; the bytes are kept here.
    void setInput(std::string bytes) {
        inputBytes = std::move(bytes);
        host.input = inputBytes;
        host.inputRead = 0;
    }

    MemoryDisplay display;
    ScriptedKeyboard keyboard;
    CaptureHost host;
    runtime::RunState run;
    console::TextScreen screen{display, host, run};
    console::KeySource keys{keyboard, host, run};
    console::LineEditor editor{screen, keys, run};
    std::string inputBytes;
};

}  // namespace fakes
