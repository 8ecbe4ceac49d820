#pragma once
// The conversion dialogue run on the in-memory display with the lines an expected screen types,
// and the screen it leaves: what the console test compares with tests/data/screens and what
// screen_writer writes there.

#include <stdexcept>
#include <string>

#include "console/console.h"
#include "dialogue/conversion_dialogue.h"
#include "expected_screen.h"
#include "fakes/capture_host.h"
#include "fakes/memory_display.h"
#include "fakes/scripted_keyboard.h"
#include "runtime/extended/extended.h"
#include "runtime/support/run_state.h"

namespace dialogue_screen {

// Thrown at the first wait for a key of a run that types nothing.
struct FirstWait {};

// The run of typed.typed on a display of typed's size, which showed something else before; the
// result keeps typed's comments and lines. A run that types no line stops where the dialogue
// first waits for a key: its screen is the first prompt's. Throws std::runtime_error when the
// run does not end normally or writes past the display.
inline expected_screen::Screen run(const expected_screen::Screen& typed) {
    fakes::MemoryDisplay display(typed.columns, typed.rows);
    fakes::ScriptedKeyboard keyboard;
    fakes::CaptureHost host;
    runtime::RunState state;
    console::Console console{display, keyboard, host, state};
    if (!console.openConsole()) throw std::runtime_error("the display cannot tell its size");
    for (int row = 1; row <= typed.rows; ++row) {
        display.fill(row, std::string(static_cast<std::size_t>(typed.columns), '#'), 0x1F);
    }
    keyboard.type(typed.keys());
    if (typed.typed.empty()) {
        keyboard.type("\r");  // never taken: its read is the first wait
        keyboard.onRead = [] { throw FirstWait{}; };
    }
    extended::ExtendedUnit arithmetic(extended::chooseExtended(false));
    try {
        dialogue::runConversionDialogue(console, state, arithmetic);
    } catch (const runtime::ProgramEnd& end) {
        if (end.kind != runtime::EndKind::normal) {
            throw std::runtime_error("the run did not end normally");
        }
    } catch (const FirstWait&) {
    }
    if (keyboard.remaining() != (typed.typed.empty() ? 1U : 0U) || !host.output.empty()) {
        throw std::runtime_error("keys left over, or bytes on standard output");
    }
    console.restoreConsole();
    expected_screen::Screen shown = expected_screen::Screen::blank(typed.columns, typed.rows);
    shown.comments = typed.comments;
    shown.typed = typed.typed;
    for (int r = 1; r <= typed.rows; ++r) {
        shown.text[static_cast<std::size_t>(r - 1)] = display.text(r);
        for (int c = 1; c <= typed.columns; ++c) {
            shown.attributes[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] =
                display.cell(r, c).attribute;
        }
    }
    shown.cursorRow = display.cursorRow;
    shown.cursorColumn = display.cursorColumn;
    return shown;
}

}  // namespace dialogue_screen
