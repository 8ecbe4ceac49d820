// Start-up and every end of the run, on the in-memory display, keyboard and host.

#include "runtime/startup.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "expected_screen.h"
#include "fakes/capture_host.h"
#include "fakes/memory_display.h"
#include "fakes/scripted_keyboard.h"
#include "runtime/extended/extended.h"
#include "runtime/support/run_state.h"

namespace {

using platform::KeyPress;
using runtime::StartupSeam;

const std::string prompt = "\r\nHit any key to return to system\r\n";

struct Rig {
    fakes::MemoryDisplay display;
    fakes::ScriptedKeyboard keyboard;
    fakes::CaptureHost host;
    StartupSeam seam;
    std::vector<std::string> traps;  // the calls of takeOverTraps and giveBackTraps, in order

    explicit Rig(bool inputRedirected = false, bool outputRedirected = false) {
        host.inputConsole = !inputRedirected;
        host.outputConsole = !outputRedirected;
    }
    int start() {
        return runtime::startProgram({display, keyboard, host,
                                      [this](const runtime::RunState&) { traps.push_back("take"); },
                                      [this] { traps.push_back("give"); }, seam});
    }
};

// A module that writes one line, so that the cursor is at column 1 of row 2, then raises code at
// a statement of its own.
runtime::Module raising(std::uint16_t code) {
    return [code](console::Console& console, runtime::RunState& run, extended::ExtendedUnit&) {
        console.clearScreen();
        console.printString("line", true);
        run.statementOffset = 0x0104;
        run.raiseRuntimeError(static_cast<runtime::ErrorCode>(code));
    };
}

TEST(Startup, normalEndWritesNothingAndLeavesTheScreen) {
    Rig rig;
    rig.keyboard.type("15\r0\r0\r\r");
    EXPECT_EQ(rig.start(), runtime::statusNormal);
    EXPECT_EQ(rig.host.output, "");
    EXPECT_EQ(rig.display.text(17), expected_screen::load("standard").row(17));
    EXPECT_EQ(rig.keyboard.remaining(), 0u);
    // restoreConsole: the cursor shown where the dialogue left it, below the closing prompt.
    EXPECT_TRUE(rig.display.cursorVisible);
    EXPECT_EQ(rig.display.cursorRow, 21);
    EXPECT_EQ(rig.display.cursorColumn, 1);
    EXPECT_EQ(rig.traps, (std::vector<std::string>{"take", "give"}));
}

// On a line terminal the dialogue is the text of the output stream, the answers are lines of
// standard input that the terminal has echoed, and an error still ends with the end prompt.
TEST(Startup, lineTerminalGetsTheDialogueAsTextAndAsksForTheEndKey) {
    Rig rig;
    rig.host.lineTerminal = true;
    rig.host.input = "15\n";
    rig.keyboard.pause().type("k");
    EXPECT_EQ(rig.start(), runtime::statusError);
    // The echo of "15" and its line end are the terminal's.
    const std::string end =
        "          Gradi .....           Minuti .... \r\nInput past end of file in "
        "module GEOTIME1 at address 1F3A:00C4\r\n" +
        prompt;
    ASSERT_GE(rig.host.output.size(), end.size());
    EXPECT_EQ(rig.host.output.substr(rig.host.output.size() - end.size()), end);
    EXPECT_EQ(rig.keyboard.reads, 1);
    EXPECT_EQ(rig.display.putRuns, 0);
}

// Every way a run can end after the start-up, with the bytes written through, whether the end
// prompt waited for a key, and the status.
TEST(Startup, endsOfTheRun) {
    struct Case {
        const char* name;
        bool inputRedirected;
        bool outputRedirected;
        runtime::Module module;  // empty: the dialogue with the keys or the input below
        std::string keys;        // 3 is Ctrl-C; typed ahead, then a pause, then "k"
        std::string input;
        std::string output;  // what was written through (the whole stream when it is redirected)
        bool prompted;
        int status;
    };
    const Case cases[] = {
        {"error, both on the console", false, false, raising(6), "", "",
         "\r\nOverflow in module GEOTIME1 at address 1F3A:0104\r\n" + prompt, true, 1},
        {"error without a text", false, false, raising(12), "", "",
         "\r\nUnprintable error in module GEOTIME1 at address 1F3A:0104\r\n" + prompt, true, 1},
        {"error, input redirected", true, false, raising(6), "", "",
         "\r\nOverflow in module GEOTIME1 at address 1F3A:0104\r\n", false, 1},
        {"error, output redirected", false, true, raising(5), "", "",
         "line\r\n\r\nIllegal function call in module GEOTIME1 at address 1F3A:0104\r\n", false, 1},
        {"empty input",
         true,
         false,
         {},
         "",
         "",
         "\r\nInput past end of file in module GEOTIME1 at address 1F3A:00AE\r\n",
         false,
         1},
        {"break at the degrees", false, false, {}, "12\x03xy", "", "*Break*" + prompt, true, 130},
        {"break at the closing prompt",
         false,
         false,
         {},
         "15\r0\r0\r\x03",
         "",
         "*Break*" + prompt,
         true,
         130},
        // With the screen on the terminal, the break's line ends for the shell's prompt.
        {"break, input redirected", true, false, {}, "", "12\x03", "*Break*\r\n", false, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.inputRedirected, c.outputRedirected);
        rig.seam.module = c.module;
        rig.host.input = c.input;
        rig.keyboard.type(c.keys).pause().type("k");
        EXPECT_EQ(rig.start(), c.status);
        // Standard output: through the host where redirected, else through the display.
        EXPECT_EQ(c.outputRedirected ? rig.display.through : rig.host.output, "");
        EXPECT_EQ(rig.host.output + rig.display.through, c.output);
        // The keys typed ahead are discarded; the prompt takes the one typed after the pause.
        EXPECT_EQ(rig.keyboard.remaining(), c.prompted ? 0u : 1u);
        // The pause before the prompt is the host's wait, not one of the program's own.
        EXPECT_EQ(rig.host.pausedMs, c.prompted ? runtime::keyPromptPauseMs : 0);
        EXPECT_TRUE(rig.display.cursorVisible);
        EXPECT_EQ(rig.display.cursorColumn, 1);
        EXPECT_EQ(rig.traps, (std::vector<std::string>{"take", "give"}));
    }
}

TEST(Startup, reportFromColumnOneLeavesABlankRowAndThePromptFollowsIt) {
    Rig rig;
    rig.seam.module = raising(6);
    rig.keyboard.pause().type("k");
    rig.keyboard.onRead = [&] {
        // The wait: the cursor stays hidden; the screen model is not written.
        EXPECT_FALSE(rig.display.cursorVisible);
    };
    EXPECT_EQ(rig.start(), runtime::statusError);
    EXPECT_EQ(rig.display.throughOutputs, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(rig.keyboard.reads, 1);
    EXPECT_GE(rig.keyboard.discards, 2);  // before the wait and after the key
    EXPECT_EQ(rig.display.cursorRow, 6);
    EXPECT_EQ(rig.display.cursorColumn, 1);
}

TEST(Startup, breakWithOutputRedirectedLeavesTheTerminalCursorAtALineStart) {
    Rig rig(false, true);
    rig.keyboard.type("12\x03");
    EXPECT_EQ(rig.start(), runtime::statusBreak);
    const std::string end = "Gradi ..... *Break*";
    EXPECT_EQ(rig.host.output.substr(rig.host.output.size() - end.size()), end);
    // The screen shows the echo of 12; the cursor goes to the start of the next row.
    int echoRow = 0;
    for (int row = 1; row <= rig.display.rows(); ++row) {
        if (rig.display.text(row).find("12") != std::string::npos) echoRow = row;
    }
    ASSERT_NE(echoRow, 0) << rig.display.dump();
    EXPECT_EQ(rig.display.cursorRow, echoRow + 1);
    EXPECT_EQ(rig.display.cursorColumn, 1);
}

// The host is asked where its streams are once: its program asks first, at start, and the run
// state gets the same answer, whatever the host would say later.
TEST(Startup, theHostIsAskedWhereItsStreamsAreOnce) {
    Rig rig(true, false);
    EXPECT_TRUE(rig.host.redirection().input);
    rig.host.inputConsole = true;
    EXPECT_EQ(rig.start(), runtime::statusError);  // standard input, empty, has ended
    EXPECT_EQ(rig.display.through,
              "\r\nInput past end of file in module GEOTIME1 at address 1F3A:00AE\r\n");
    EXPECT_EQ(rig.host.questions, 3);
}

// The start-up failures that this host cannot meet, through the seam: what they write, and that
// nothing of the console is touched.
TEST(Startup, startupFailures) {
    struct Case {
        const char* name;
        std::optional<runtime::HostVersion> hostVersion;
        bool stackFails;
        bool floatFails;
        bool consoleFails;
        std::string output;  // NO87 is set to "hello"
        int status;
        std::vector<std::string> traps;
    };
    const Case cases[] = {
        {"host major version below 2", runtime::HostVersion{1, 99}, false, false, false, "", 1, {}},
        {"host version below 2.10",
         runtime::HostVersion{2, 9},
         false,
         false,
         false,
         "hello\r\n\r\nRequires DOS 2.10 or later\r\n",
         1,
         {}},
        {"stack set-up",
         std::nullopt,
         true,
         false,
         false,
         "\r\nrun-time error R6000\r\n- stack overflow\r\n",
         255,
         {}},
        {"floating-point set-up",
         std::nullopt,
         false,
         true,
         false,
         "hello\r\n\r\nrun-time error R6002\r\n- floating point not loaded\r\n",
         255,
         {}},
        {"openConsole",
         std::nullopt,
         false,
         false,
         true,
         "hello\r\n\r\nError during run-time initialization\r\n",
         1,
         {"take", "give"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.host.variables["NO87"] = "hello";
        rig.seam.hostVersion = c.hostVersion;
        rig.seam.stackSetUpFails = c.stackFails;
        rig.seam.floatSetUpFails = c.floatFails;
        if (c.consoleFails) rig.display.reported.reset();
        EXPECT_EQ(rig.start(), c.status);
        EXPECT_EQ(rig.host.output, c.output);
        EXPECT_EQ(rig.traps, c.traps);
        EXPECT_EQ(rig.keyboard.reads + rig.keyboard.discards, 0);
        EXPECT_EQ(rig.display.putRuns + rig.display.blanks + rig.display.showCursors, 0);
        EXPECT_TRUE(rig.display.throughOutputs.empty());
    }
}

TEST(Startup, hostVersionsFrom210OnPass) {
    for (const runtime::HostVersion version : {runtime::HostVersion{2, 10}, {3, 0}, {7, 5}}) {
        Rig rig;
        rig.seam.hostVersion = version;
        rig.seam.module = [](console::Console&, runtime::RunState&, extended::ExtendedUnit&) {};
        EXPECT_EQ(rig.start(), runtime::statusNormal) << version.major << "." << version.minor;
        EXPECT_EQ(rig.host.output, "");
    }
}

TEST(Startup, no87SelectsTheSoftwareArithmeticAndShowsItsText) {
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::string shown;
    };
    const Case cases[] = {
        {"unset", std::nullopt, ""},
        {"empty", "", ""},
        {"blanks", "   ", ""},
        {"text", "  87 off ", "87 off \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        if (c.value) rig.host.variables["NO87"] = *c.value;
        std::string before;
        extended::ExtendedImpl used{};
        rig.seam.module = [&](console::Console&, runtime::RunState&, extended::ExtendedUnit& unit) {
            before = rig.host.output;
            used = unit.impl();
        };
        EXPECT_EQ(rig.start(), runtime::statusNormal);
        EXPECT_EQ(before, c.shown);
        EXPECT_EQ(used, c.value ? extended::ExtendedImpl::software
                                : extended::ExtendedUnit(extended::ExtendedImpl::hardware).impl());
    }
}

TEST(Startup, vanishedTerminalEndsWithoutTouchingIt) {
    const runtime::ProgramEnd hangup{runtime::EndKind::hangup, 0, 0};
    {
        SCOPED_TRACE("while the dialogue waits");
        Rig rig;
        rig.seam.module = [&](console::Console& console, runtime::RunState&,
                              extended::ExtendedUnit&) {
            console.clearScreen();
            throw hangup;
        };
        const int showsBefore = rig.display.showCursors;
        EXPECT_EQ(rig.start(), runtime::statusHangup);
        EXPECT_EQ(rig.host.output, "");
        EXPECT_EQ(rig.display.showCursors, showsBefore);
    }
    {
        SCOPED_TRACE("while the end prompt waits");
        Rig rig;
        rig.seam.module = raising(6);
        rig.keyboard.pause().type("k");
        int showsAtTheWait = -1;
        rig.keyboard.onRead = [&] {
            showsAtTheWait = rig.display.showCursors;
            throw hangup;
        };
        EXPECT_EQ(rig.start(), runtime::statusHangup);
        EXPECT_EQ(rig.display.showCursors, showsAtTheWait);  // no restoreConsole after it
        EXPECT_EQ(rig.traps, (std::vector<std::string>{"take", "give"}));
    }
}

TEST(Startup, memoryRunningOutIsError7OfTheStatementInProgress) {
    Rig rig(false, true);
    rig.seam.module = [](console::Console&, runtime::RunState& run, extended::ExtendedUnit&) {
        run.statementOffset = 0x00C4;
        const runtime::RunState::ErrorTrap trap(run);  // not even the input's trap takes it back
        throw std::bad_alloc();
    };
    EXPECT_EQ(rig.start(), runtime::statusError);
    EXPECT_EQ(rig.host.output, "\r\nOut of memory in module GEOTIME1 at address 1F3A:00C4\r\n");
}

}  // namespace
