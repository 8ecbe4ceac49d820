// The program in tmux, a real terminal beside the emulator of the pseudo-terminal tests, started
// from an interactive shell as a user starts it: what only a real terminal shows (the modes
// tmux keeps after every kind of end, the terminal's own modes, the shell's job control).

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_harness.h"

namespace {

using tmux_harness::Modes;
using tmux_harness::Options;
using tmux_harness::Tmux;
using namespace std::chrono_literals;

const std::string program = GEOTIME_PROGRAM;
// The standard run: its screen (tests/data/screens) and its transcript through a pipe.
const expected_screen::Screen standard = expected_screen::load("standard");
const std::string degreesPrompt = standard.prompt(10);
const std::string title = standard.row(5);
const std::string resultLine = standard.row(17);
const std::string endPrompt = "Hit any key to return to system";

std::string goldenFile(const std::string& name) {
    return tmux_harness::fileText(GEOTIME_SOURCE_DIR "/tests/golden/" + name);
}

// Text as a terminal shows it: without CR, and without the blanks at the end of each line.
std::string asShown(std::string text) {
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line.erase(line.find_last_not_of(" \r") + 1);
        out += line + "\n";
    }
    return out;
}

class TmuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tmux_harness::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    }
};

// Every end leaves the terminal as it was found: tmux's view of the modes, the terminal's own
// modes (stty -g) and the shell's prompt at the start of a row of its own.
TEST_F(TmuxTest, everyEndPutsTheModesBack) {
    // No core file for SIGQUIT.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    struct Case {
        const char* name;
        std::vector<std::string> keys;       // sent at the degrees prompt
        std::optional<std::string> waitFor;  // then, once this shows,
        std::vector<std::string> thenKeys;   // these keys
        int signal;                          // or this signal, when not 0
        int status;                          // as the shell shows it
    };
    std::vector<Case> cases = {
        {"normal end", {"15", "Enter", "0", "Enter", "0", "Enter"}, "finish", {"Enter"}, 0, 0},
        {"break, then a key at the end prompt", {"12", "C-c"}, endPrompt, {"x"}, 0, 130},
        {"SIGTERM at the end prompt", {"C-c"}, endPrompt, {}, SIGTERM, 128 + SIGTERM},
    };
    // Every signal whose default action ends the process, while a line is typed.
    std::vector<int> ending = {SIGTERM,   SIGHUP,  SIGQUIT, SIGINT,  SIGUSR1, SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP};
#ifdef __linux__
    ending.insert(ending.end(), {SIGPWR, SIGSTKFLT, SIGIO, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX});
#endif
    std::vector<std::string> names;
    names.reserve(ending.size());
    for (int s : ending) {
        names.push_back(std::string("signal ") + std::to_string(s) + " (" + strsignal(s) + ")");
        cases.push_back({names.back().c_str(), {"12"}, degreesPrompt + " 12", {}, s, 128 + s});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux t;
        const Modes found = t.modes();
        const auto pid = t.runRecordedUntil(program, degreesPrompt);
        ASSERT_TRUE(pid) << t.capture();
        ASSERT_TRUE(Tmux::waitUntil([&] { return t.modes() != found; }))
            << "the run's own modes: " << t.modes();
        t.sendKeys(c.keys);
        if (c.waitFor) {
            ASSERT_TRUE(t.waitForText(*c.waitFor)) << t.capture();
        }
        // Keys typed before the program waits for them may be discarded on purpose.
        ASSERT_TRUE(Tmux::waitUntilWaitingForInput(*pid));
        if (!c.thenKeys.empty()) t.sendKeys(c.thenKeys);
        if (c.signal != 0) kill(*pid, c.signal);
        EXPECT_EQ(t.recordedStatus(), c.status) << t.capture();
        ASSERT_TRUE(t.waitForPrompt()) << t.capture();
        EXPECT_EQ(t.modes(), found);
        EXPECT_TRUE(t.sttyUnchanged());
    }
}

// A signal that the shell left ignored stays ignored: the run goes on to its end.
TEST_F(TmuxTest, signalIgnoredAtStartStaysIgnored) {
    Tmux t;
    t.command(t.recorded("sh -c " + Tmux::quoted("trap '' USR1; exec " + program)));
    const auto pid = t.recordedPid();
    ASSERT_TRUE(pid);
    ASSERT_TRUE(t.waitForText(degreesPrompt));
    kill(*pid, SIGUSR1);
    t.sendKeys({"15", "Enter", "0", "Enter", "0", "Enter"});
    ASSERT_TRUE(t.waitForText("finish")) << t.capture();
    ASSERT_TRUE(Tmux::waitUntilWaitingForInput(*pid));
    t.sendKeys({"Enter"});
    EXPECT_EQ(t.recordedStatus(), 0);
    EXPECT_TRUE(t.sttyUnchanged());
}

// The process state letter of /proc/pid/stat: T while stopped.
char processState(pid_t pid) {
    const std::string stat = tmux_harness::fileText("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// `geotime1 &` from an interactive shell: the job stops before it touches the terminal, the shell
// reports it stopped, and after `fg` it draws its first screen and runs as usual.
TEST_F(TmuxTest, backgroundJobStopsAndRunsOnAfterFg) {
    Tmux t;
    const Modes found = t.modes();
    t.command("stty -g > stty.before; " + program + " & echo $! > pid");
    const auto pid = t.recordedPid();
    ASSERT_TRUE(pid);
    ASSERT_TRUE(Tmux::waitUntil([&] { return processState(*pid) == 'T'; }));
    t.command("jobs");
    ASSERT_TRUE(t.waitForText("Stopped")) << t.capture();
    EXPECT_EQ(t.capture().find(title), std::string::npos) << t.capture();
    EXPECT_EQ(t.modes(), found);
    t.command("fg");
    ASSERT_TRUE(t.waitForText(degreesPrompt)) << t.capture();
    EXPECT_NE(t.capture().find(title), std::string::npos);
    t.sendKeys({"15", "Enter", "0", "Enter", "0", "Enter"});
    ASSERT_TRUE(t.waitForText(resultLine)) << t.capture();
    ASSERT_TRUE(Tmux::waitUntilWaitingForInput(*pid));
    t.sendKeys({"Enter"});
    ASSERT_TRUE(t.waitForPrompt()) << t.capture();
    t.command("echo status=$?; stty -g > stty.after");
    ASSERT_TRUE(t.waitForText("status=0")) << t.capture();
    ASSERT_TRUE(t.waitForFile("stty.after"));
    EXPECT_TRUE(t.sttyUnchanged());
    EXPECT_EQ(t.modes(), found);
}

// A background run that does not stop leaves the terminal alone and runs to its end: both streams
// redirected, or a stop that cannot work (a process group without a shell to continue it), which
// says why in one line on standard error.
TEST_F(TmuxTest, backgroundRunsThatDoNotStopLeaveTheTerminalAlone) {
    struct Case {
        const char* name;
        // Run in the pane's directory, where "answers" holds the answers; writes the run's
        // process id to "pid".
        std::string command;
        std::string file;      // what this file of the directory holds after the run
        std::string contents;  // (a part of it)
    };
    const Case cases[] = {
        {"both streams redirected", program + " < answers > result & echo $! > pid", "result",
         goldenFile("standard_lf.out")},
        // The subshell's background job is left behind in a process group of its own once the
        // subshell ends; it starts only when the shell has taken the terminal back.
        {"an orphaned process group",
         "( sh -c 'while set -- $(cat /proc/$$/stat); [ \"$5\" = \"$8\" ]; do sleep 0.01; done; "
         "exec \"$0\" 2> message' " +
             program + " & echo $! > pid )",
         "message",
         "geotime1: cannot wait for the terminal in the background (its process group is "
         "orphaned); running on without it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux t;
        { std::ofstream(t.path("answers")) << goldenFile("standard_lf.in"); }
        const Modes found = t.modes();
        t.command(c.command);
        const auto pid = t.recordedPid();
        ASSERT_TRUE(pid);
        ASSERT_TRUE(Tmux::waitUntil([&] {
            const char state = processState(*pid);
            return state == '?' || state == 'Z';  // ended
        }));
        EXPECT_NE(tmux_harness::fileText(t.path(c.file)).find(c.contents), std::string::npos)
            << tmux_harness::fileText(t.path(c.file));
        EXPECT_EQ(t.capture().find(title), std::string::npos) << t.capture();
        EXPECT_EQ(t.modes(), found);
    }
}

// TERM=dumb: no control sequence and no query, the dialogue as plain lines, each answer read in
// the terminal's own line mode (its echo shows the typed line once), the interrupt key as the
// break key, the end-of-file key as the end of the input, the suspend key stops the run; after
// the continue the prompt shows again on a new line, on the terminal only.
TEST_F(TmuxTest, dumbTerminalGetsPlainLines) {
    struct Step {
        std::vector<std::string> keys;  // sent once the run waits for input
        std::string then;               // what shows after them (nothing to wait for when empty)
        int signal = 0;                 // sent instead of keys, when not 0
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int status;
        std::string shown;  // on the terminal at the end
        // Where standard output goes: the terminal, or this file of the pane's directory.
        std::string file = {};
        int degreesPrompts = 1;  // how often the degrees prompt shows there
    };
    // Each answer once its prompt shows: what is typed ahead shows where it was typed.
    const std::vector<Step> answers = {{{"15", "Enter"}, "Minuti"},
                                       {{"0", "Enter"}, "Secondi"},
                                       {{"0", "Enter"}, "finish"},
                                       {{"Enter"}, ""}};
    const auto with = [&answers](std::vector<Step> steps) {
        steps.insert(steps.end(), answers.begin(), answers.end());
        return steps;
    };
    // The terminal's line mode drops the line half typed at the stop (and its echo not yet
    // shown: the stop waits for it). The question that waits comes again alone, after a blank line
    // below the shell's line of fg, without the questions answered before it, and is answered
    // there.
    const auto stoppedWhileTyping = [&answers](const char* name, std::size_t answered) {
        const int row = 10 + static_cast<int>(answered);
        const std::string prompt = standard.prompt(row);
        const auto next = answers.begin() + static_cast<std::ptrdiff_t>(answered);
        std::vector<Step> steps(answers.begin(), next);
        steps.push_back({{"1"}, prompt + " 1"});
        steps.push_back({{"C-z"}, "Stopped"});
        // The shell's line of fg ends with the command's last word, the program.
        steps.push_back({{"fg", "Enter"}, program + "\n\n" + prompt});
        steps.insert(steps.end(), next, answers.end());
        const std::string answer = next->keys.front();
        return Case{.name = name,
                    .steps = steps,
                    .status = 0,
                    .shown = "\n\n" + prompt + " " + answer + "\n" + standard.prompt(row + 1),
                    .degreesPrompts = answered == 0 ? 2 : 1};
    };
    // The answers show as the transcript through a pipe does, from the degrees prompt on: the
    // terminal's echo in place of the program's.
    const std::string transcript = asShown(goldenFile("standard_lf.out"));
    const std::vector<Case> cases = {
        {"answers", answers, 0, transcript.substr(transcript.find(degreesPrompt)) + "$"},
        {"a refused line",
         with({{{"abc", "Enter"}, "Redo from start"}}),
         0,
         degreesPrompt + " abc\n\nRedo from start\n" + degreesPrompt + " 15\n",
         {},
         2},
        {"the interrupt key",
         {{{"C-c"}, endPrompt}, {{"x"}, ""}},
         130,
         degreesPrompt + " ^C*Break*\nHit any key to return to system\n$"},
        {"the end-of-file key",
         {{{"C-d"}, endPrompt}, {{"x"}, ""}},
         1,
         degreesPrompt +
             "\nInput past end of file in module GEOTIME1 at address 1F3A:00AE\n\nHit any key "
             "to return to system\n$"},
        // The end prompt reads its key in the terminal's character mode: a signal there puts the
        // line mode back.
        {"SIGTERM at the end prompt",
         {{{"C-c"}, endPrompt}, {{}, "", SIGTERM}},
         128 + SIGTERM,
         "Hit any key to return to system"},
        {"the suspend key, then fg",
         with({{{"C-z"}, "Stopped"}, {{"fg", "Enter"}, ""}}),
         0,
         resultLine,
         {},
         2},
        stoppedWhileTyping("the suspend key while typing the degrees, then fg", 0),
        stoppedWhileTyping("the suspend key while typing the seconds, then fg", 2),
        // The end prompt reads its key in the character mode: only a stop from outside stops it.
        {"a stop at the end prompt, then fg",
         {{{"C-c"}, endPrompt}, {{}, "Stopped", SIGTSTP}, {{"fg", "Enter"}, ""}, {{"x"}, ""}},
         130,
         "\n\nHit any key to return to system\n$"},
        // The answers are typed without waiting: the prompts are not on the terminal.
        {"the same with the output in a file",
         {{{"1"}, "result\n1"},
          {{"C-z"}, "Stopped"},
          {{"fg", "Enter"}, ""},
          {{"15", "Enter", "0", "Enter", "0", "Enter", "Enter"}, ""}},
         0,
         "fg",
         "result",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux t({.environment = {"TERM=dumb", "LANG=C.UTF-8"}});
        const Modes found = t.modes();
        t.recordOutput("output");
        const auto pid = c.file.empty() ? t.runRecordedUntil(program, degreesPrompt)
                                        : t.runRecordedUntil(program + " > " + c.file, "");
        ASSERT_TRUE(pid) << t.capture();
        for (const Step& step : c.steps) {
            ASSERT_TRUE(Tmux::waitUntilWaitingForInput(*pid)) << t.capture();
            if (step.signal != 0) {
                // A stop goes to the whole job, as the suspend key sends it.
                kill(step.signal == SIGTSTP ? -getpgid(*pid) : *pid, step.signal);
            } else {
                t.sendKeys(step.keys);
            }
            if (!step.then.empty()) {
                ASSERT_TRUE(t.waitForText(step.then)) << t.capture();
            }
        }
        EXPECT_EQ(t.recordedStatus(), c.status) << t.capture();
        ASSERT_TRUE(t.waitForPrompt()) << t.capture();
        EXPECT_NE(t.capture().find(c.shown), std::string::npos) << t.capture();
        const std::string where =
            c.file.empty() ? t.capture() : tmux_harness::fileText(t.path(c.file));
        int prompts = 0;
        for (auto at = where.find(degreesPrompt); at != std::string::npos;
             at = where.find(degreesPrompt, at + 1))
            ++prompts;
        EXPECT_EQ(prompts, c.degreesPrompts) << where;
        EXPECT_EQ(tmux_harness::fileText(t.path("output")).find('\x1b'), std::string::npos);
        EXPECT_EQ(t.modes(), found);
        EXPECT_TRUE(t.sttyUnchanged());
    }
}

// Keys typed while the program starts, before it takes the terminal out of its line mode, which
// turns Enter into LF: they arrive as typed, Enter as Enter.
TEST_F(TmuxTest, keysTypedBeforeTheRunTakesTheTerminalArriveAsTyped) {
    Tmux t;
    t.type(t.recorded(program));
    t.sendKeys({"Enter", "15", "Enter", "0", "Enter", "0", "Enter", "Enter"});
    EXPECT_EQ(t.recordedStatus(), 0) << t.capture();
    ASSERT_TRUE(t.waitForPrompt()) << t.capture();
    // The screen down to the shell's prompt, on the row below it.
    EXPECT_EQ(expected_screen::differences(standard, t.shown(false), standard.cursorRow - 1), "");
    EXPECT_TRUE(t.sttyUnchanged());
}

// The end prompt keeps the cursor hidden and takes any key: also bytes that are no key.
TEST_F(TmuxTest, endPromptHidesTheCursorAndTakesAnyByte) {
    struct Case {
        const char* name;
        std::string bytes;  // in hexadecimal
    };
    const Case cases[] = {
        {"a letter", "78"},
        {"a lone 0xff", "ff"},
        {"the euro sign, which has no code", "e2 82 ac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux t;
        const Modes found = t.modes();
        const auto pid = t.runRecordedUntil(program, degreesPrompt);
        ASSERT_TRUE(pid) << t.capture();
        t.sendKeys({"C-c"});
        ASSERT_TRUE(t.waitForText(endPrompt));
        ASSERT_TRUE(Tmux::waitUntilWaitingForInput(*pid));
        EXPECT_FALSE(t.modes().cursor);
        t.sendBytes(c.bytes);
        EXPECT_EQ(t.recordedStatus(), 130) << t.capture();
        ASSERT_TRUE(t.waitForPrompt()) << t.capture();
        EXPECT_EQ(t.modes(), found);
    }
}

// In a locale that is not UTF-8 the bytes above 127 are typed, and shown by their stand-ins.
TEST_F(TmuxTest, bytesAboveAsciiAreTypedInALocaleThatIsNotUtf8) {
    Tmux t({.environment = {"TERM=tmux-256color", "LANG=C"}});
    const auto pid = t.runRecordedUntil(program, degreesPrompt);
    ASSERT_TRUE(pid) << t.capture();
    t.sendKeys({"1"});
    t.sendBytes("82 e9");  // e acute and capital theta in the code page
    ASSERT_TRUE(t.waitForText(degreesPrompt + " 1eT")) << t.capture();
    t.sendKeys({"C-c"});
    ASSERT_TRUE(t.waitForText(endPrompt));
    ASSERT_TRUE(Tmux::waitUntilWaitingForInput(*pid));
    t.sendKeys({"x"});
    EXPECT_EQ(t.recordedStatus(), 130) << t.capture();
}

}  // namespace
