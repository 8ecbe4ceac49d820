// Every end of the run in a real pseudo-terminal: where the texts appear, the end prompt and its
// wait, the exit status, and the terminal as it was found afterwards. Signals from outside and a
// vanished terminal too.

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "console/console.h"
#include "platform/posix/program.h"
#include "pty_harness.h"
#include "runtime/startup.h"
#include "runtime/support/run_state.h"

namespace {

using pty_harness::Options;
using pty_harness::Session;
using namespace std::chrono_literals;

const std::string program = GEOTIME_PROGRAM;
// The screen of the standard run (tests/data/screens); rows are read with their trailing blanks
// dropped.
const expected_screen::Screen standard = expected_screen::load("standard");
const std::string degreesRow = standard.prompt(10);
const std::string closingPrompt = standard.row(20);

std::pair<int, int> at(int row, int column) {
    return {row, column};
}

// A file of this test process in the temporary directory, which the tests that run at the same
// time share.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + name + "." + std::to_string(getpid());
}

// A file of this test process with these bytes.
std::string fileWith(const std::string& name, const std::string& bytes) {
    const std::string path = tempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The process state letter of /proc/pid/stat: T while stopped.
char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

bool waitForState(pid_t pid, char state) {
    for (int i = 0; i < 200; ++i) {
        if (processState(pid) == state) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The last control sequence ESC [ digits-and-semicolons final in text, empty when there is none.
std::string lastSequence(const std::string& text, char final) {
    std::string last;
    for (auto at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
        const auto end = text.find_first_not_of("0123456789;", at + 2);
        if (end != std::string::npos && text[end] == final) last = text.substr(at, end + 1 - at);
    }
    return last;
}

// The terminal as the program found it: its modes, the cursor shown, and the last of the
// program's colour and scroll-region sequences those of the terminal's defaults.
void expectTerminalPutBack(const Session& s) {
    EXPECT_TRUE(pty_harness::sameModes(s.modes(), s.modesAtStart()));
    EXPECT_TRUE(s.cursorVisible());
    const std::string colours = lastSequence(s.output(), 'm');
    if (!colours.empty()) {
        EXPECT_EQ(colours, "\x1b[0m");
    }
    const std::string region = lastSequence(s.output(), 'r');
    if (!region.empty()) {
        EXPECT_EQ(region, "\x1b[r");
    }
}

// A module of the test's own: one line, then error 6 at a statement of its own from column 1.
int overflowFromColumnOne() {
    runtime::StartupSeam seam;
    seam.module = [](console::Console& console, runtime::RunState& run, extended::ExtendedUnit&) {
        console.clearScreen();
        console.printString("line", true);
        run.statementOffset = 0x0104;
        run.raiseRuntimeError(runtime::ErrorCode::overflow);
    };
    return runtime::runProgram(platform::posixProgram(), seam);
}

TEST(PtyRunEnd, normalEnd) {
    auto s = Session::run(program);
    ASSERT_TRUE(s->waitForText(degreesRow));
    s->type("15\r0\r0\r");
    ASSERT_TRUE(s->waitForText(closingPrompt));
    s->type("\r");
    EXPECT_EQ(s->exitCode(), 0);
    EXPECT_EQ(expected_screen::differences(standard, pty_harness::shownOn(*s, 25)), "");
    expectTerminalPutBack(*s);
}

TEST(PtyRunEnd, breakAfterTypedTextThenTheEndPromptWaitsForOneKey) {
    auto s = Session::run(program);
    ASSERT_TRUE(s->waitForText(degreesRow));
    s->type("12");
    ASSERT_TRUE(s->waitForText(degreesRow + " 12"));
    // What is typed behind Ctrl-C is pending when the break comes: it does not answer the prompt.
    s->type("\x03xyz");
    ASSERT_TRUE(s->waitForText("Hit any key to return to system"));
    EXPECT_FALSE(s->waitExit(400ms));
    EXPECT_EQ(s->row(10), degreesRow + " 12*Break*");
    EXPECT_EQ(s->row(11), "Hit any key to return to system");
    EXPECT_EQ(s->cursor(), at(11, 32));
    EXPECT_FALSE(s->cursorVisible());
    s->type("\x1b[A");  // an arrow key is one key, all of its bytes taken
    EXPECT_EQ(s->exitCode(), 130);
    EXPECT_EQ(s->cursor(), at(12, 1));
    expectTerminalPutBack(*s);
}

TEST(PtyRunEnd, reportFromColumnOneLeavesABlankRowThenTheEndPrompt) {
    auto s = Session::fork(overflowFromColumnOne);
    ASSERT_TRUE(s->waitForText("Hit any key to return to system"));
    EXPECT_FALSE(s->waitExit(300ms));
    EXPECT_EQ(s->row(1), "line");
    EXPECT_EQ(s->row(2), "");
    EXPECT_EQ(s->row(3), "Overflow in module GEOTIME1 at address 1F3A:0104");
    EXPECT_EQ(s->row(4), "");
    EXPECT_EQ(s->row(5), "Hit any key to return to system");
    s->type("k");
    EXPECT_EQ(s->exitCode(), 1);
    EXPECT_EQ(s->cursor(), at(6, 1));
    expectTerminalPutBack(*s);
}

TEST(PtyRunEnd, endsWithAStreamRedirected) {
    struct Case {
        const char* name;
        std::optional<std::string> input;  // standard input from a file with these bytes
        bool outputToFile;
        std::string typed;
        int status;
        std::string row10;
        std::string row11;
        std::pair<int, int> cursor;
        std::string fileEnd;
    };
    const Case cases[] = {
        {"empty input", "", false, "", 1, degreesRow,
         "Input past end of file in module GEOTIME1 at address 1F3A:00AE", at(12, 1), ""},
        {"break byte in the input", "12\x03", false, "", 130, degreesRow + " 12*Break*", "",
         at(11, 1), ""},
        // The prompts go to the file; the screen shows the echo, on its first row.
        {"output to a file", std::nullopt, true, "12\x03", 130, "", "", at(2, 1),
         degreesRow + " *Break*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        if (c.input) options.inputFile = fileWith("input", *c.input);
        if (c.outputToFile) options.outputFile = tempPath("output");
        auto s = Session::run(program, options);
        if (!c.typed.empty()) {
            // Typed once the editor waits, with its underline cursor shown.
            ASSERT_TRUE(s->waitUntil([&] {
                return s->cursorVisible() && s->cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE;
            }));
            s->type(c.typed);
        }
        // No prompt follows, and nothing is waited for.
        EXPECT_EQ(s->exitCode(2000ms), c.status);
        EXPECT_EQ(s->row(10), c.row10);
        EXPECT_EQ(s->row(11), c.row11);
        EXPECT_EQ(s->screenText().find("Hit any key"), std::string::npos);
        EXPECT_EQ(s->cursor(), c.cursor);
        if (c.outputToFile) {
            const std::string written = fileText(options.outputFile);
            ASSERT_GE(written.size(), c.fileEnd.size());
            EXPECT_EQ(written.substr(written.size() - c.fileEnd.size()), c.fileEnd);
            EXPECT_EQ(s->row(1), "12");
        }
        expectTerminalPutBack(*s);
    }
}

// At the window's bottom row the texts written through scroll the whole terminal, while the
// screen cursor stays on that row: the cursor is left below them all the same, so that the shell's
// prompt does not overwrite the last of them.
TEST(PtyRunEnd, endsAtTheBottomLeaveTheCursorBelowTheLastText) {
    const std::string refusals = "x\rx\rx\rx\rx\rx\r";  // six refused lines fill the window
    {
        SCOPED_TRACE("the report, with standard input from a file");
        Options options;
        options.inputFile = fileWith("input", refusals);
        auto s = Session::run(program, options);
        EXPECT_EQ(s->exitCode(), 1);
        EXPECT_EQ(s->row(23), degreesRow);
        EXPECT_EQ(s->row(24), "Input past end of file in module GEOTIME1 at address 1F3A:00AE");
        EXPECT_EQ(s->cursor(), at(25, 1));
        expectTerminalPutBack(*s);
    }
    {
        SCOPED_TRACE("a break, then the end prompt and a key");
        auto s = Session::run(program);
        ASSERT_TRUE(s->waitForText(degreesRow));
        s->type(refusals);
        s->type("7\x03");
        ASSERT_TRUE(s->waitForText("Hit any key to return to system"));
        s->settle();
        EXPECT_EQ(s->cursor(), at(25, 32));
        s->type("k");
        EXPECT_EQ(s->exitCode(), 130);
        EXPECT_EQ(s->row(23), degreesRow + " 7*Break*");
        EXPECT_EQ(s->row(24), "Hit any key to return to system");
        EXPECT_EQ(s->cursor(), at(25, 1));
        expectTerminalPutBack(*s);
    }
}

// Texts written through go on at the start of the next row at the terminal's right edge, as on
// a terminal left alone; none of their characters is lost.
TEST(PtyRunEnd, textsWrittenThroughWrapAtTheRightEdge) {
    {
        SCOPED_TRACE("*Break* behind a line that ends near the right edge");
        auto s = Session::run(program);
        ASSERT_TRUE(s->waitForText(degreesRow));
        const std::string ones(55, '1');  // columns 23 to 77
        s->type(ones + "\x03");
        ASSERT_TRUE(s->waitForText("Hit any key to return to system"));
        s->settle();
        EXPECT_EQ(s->row(10), degreesRow + " " + ones + "*Br");
        EXPECT_EQ(s->row(11), "eak*");
        EXPECT_EQ(s->row(12), "Hit any key to return to system");
        EXPECT_EQ(s->cursor(), at(12, 32));
        // A redraw after a stop and a continue shows them as they were.
        kill(s->childPid(), SIGTSTP);
        ASSERT_TRUE(waitForState(s->childPid(), 'T'));
        s->settle();
        kill(s->childPid(), SIGCONT);
        ASSERT_TRUE(s->waitUntil([&] { return processState(s->childPid()) != 'T'; }));
        s->settle(200ms);
        EXPECT_EQ(s->row(10), degreesRow + " " + ones + "*Br");
        EXPECT_EQ(s->row(11), "eak*");
        EXPECT_EQ(s->cursor(), at(12, 32));
        s->type("k");
        EXPECT_EQ(s->exitCode(), 130);
        EXPECT_EQ(s->cursor(), at(13, 1));
        expectTerminalPutBack(*s);
    }
    {
        SCOPED_TRACE("a report longer than a row of 40 columns");
        Options options;
        options.columns = 40;
        options.inputFile = fileWith("input", "");
        auto s = Session::run(program, options);
        EXPECT_EQ(s->exitCode(), 1);
        // The title and the heading take two rows each.
        EXPECT_EQ(s->row(12), degreesRow);
        EXPECT_EQ(s->row(13), "Input past end of file in module GEOTIME");
        EXPECT_EQ(s->row(14), "1 at address 1F3A:00AE");
        EXPECT_EQ(s->cursor(), at(15, 1));
        expectTerminalPutBack(*s);
    }
}

TEST(PtyRunEnd, startupFailureWritesItsMessageAtTheTerminalsCursor) {
    Options options;
    options.environment.push_back("NO87=hello");
    auto s = Session::fork(
        [] {
            runtime::StartupSeam seam;
            seam.hostVersion = runtime::HostVersion{2, 0};
            return runtime::runProgram(platform::posixProgram(), seam);
        },
        options);
    EXPECT_EQ(s->exitCode(), 1);
    EXPECT_EQ(s->row(1), "hello");
    EXPECT_EQ(s->row(2), "");
    EXPECT_EQ(s->row(3), "Requires DOS 2.10 or later");
    EXPECT_EQ(s->cursor(), at(4, 1));
    EXPECT_TRUE(pty_harness::sameModes(s->modes(), s->modesAtStart()));
}

TEST(PtyRunEnd, signalsFromOutsidePutTheTerminalBackAndKill) {
    // No core file for SIGQUIT and SIGABRT.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // SIGABRT stands for a fault of the program itself.
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        auto s = Session::run(program);
        ASSERT_TRUE(s->waitForText(degreesRow));
        s->type("12");
        ASSERT_TRUE(s->waitForText(degreesRow + " 12"));
        EXPECT_FALSE(pty_harness::sameModes(s->modes(), s->modesAtStart()));
        kill(s->childPid(), signal);
        const auto status = s->waitExit();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFSIGNALED(*status));
        EXPECT_EQ(WTERMSIG(*status), signal);
        // The shell's note of the signal and its prompt start on a row of their own.
        EXPECT_EQ(s->cursor(), at(11, 1));
        expectTerminalPutBack(*s);
    }
    {
        SCOPED_TRACE("during the end prompt");
        auto s = Session::run(program);
        ASSERT_TRUE(s->waitForText(degreesRow));
        s->type("12\x03");
        ASSERT_TRUE(s->waitForText("Hit any key to return to system"));
        s->settle();
        kill(s->childPid(), SIGTERM);
        const auto status = s->waitExit();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFSIGNALED(*status));
        EXPECT_EQ(s->row(11), "Hit any key to return to system");
        EXPECT_EQ(s->cursor(), at(12, 1));
        expectTerminalPutBack(*s);
    }
}

TEST(PtyRunEnd, stopAndContinueRedrawsTheScreenWithTheTextsWrittenThrough) {
    auto s = Session::fork(overflowFromColumnOne);
    ASSERT_TRUE(s->waitForText("Hit any key to return to system"));
    s->settle();
    kill(s->childPid(), SIGTSTP);
    ASSERT_TRUE(waitForState(s->childPid(), 'T'));
    s->settle();
    expectTerminalPutBack(*s);
    const std::size_t before = s->output().size();
    kill(s->childPid(), SIGCONT);
    ASSERT_TRUE(s->waitUntil([&] {
        return s->output().find("Hit any key to return to system", before) != std::string::npos;
    }));
    s->settle();
    const std::string redrawn = s->output().substr(before);
    EXPECT_NE(redrawn.find("line"), std::string::npos);
    EXPECT_NE(redrawn.find("Overflow in module GEOTIME1 at address 1F3A:0104"), std::string::npos);
    EXPECT_FALSE(pty_harness::sameModes(s->modes(), s->modesAtStart()));
    EXPECT_EQ(s->row(3), "Overflow in module GEOTIME1 at address 1F3A:0104");
    EXPECT_EQ(s->row(5), "Hit any key to return to system");
    EXPECT_EQ(s->cursor(), at(5, 32));
    s->type("k");
    EXPECT_EQ(s->exitCode(), 1);
    expectTerminalPutBack(*s);
}

// After a continue with "1" typed at the degrees prompt: the screen is drawn again (output past
// before), and the run goes on to the end with the typed 1 kept.
void expectRedrawnThenTheRunGoesOn(Session& s, std::size_t before) {
    const std::string title = standard.row(5).substr(standard.row(5).find_first_not_of(' '));
    ASSERT_TRUE(s.waitUntil([&] { return s.output().find(title, before) != std::string::npos; }));
    s.type("5\r0\r0\r\r");
    EXPECT_EQ(s.exitCode(), 0);
    EXPECT_EQ(expected_screen::differences(standard, pty_harness::shownOn(s, 25)), "");
    expectTerminalPutBack(s);
}

TEST(PtyRunEnd, stopAndContinueWhileTypingGoesOnWithTheDialogue) {
    auto s = Session::run(program);
    ASSERT_TRUE(s->waitForText(degreesRow));
    s->type("1");
    ASSERT_TRUE(s->waitForText(degreesRow + " 1"));
    kill(s->childPid(), SIGTSTP);
    ASSERT_TRUE(waitForState(s->childPid(), 'T'));
    s->settle();
    expectTerminalPutBack(*s);
    const std::size_t before = s->output().size();
    kill(s->childPid(), SIGCONT);
    expectRedrawnThenTheRunGoesOn(*s, before);
}

// Started in the background (a process group that is not the terminal's foreground one) by a
// shell of the test's own, which brings a stopped run to the foreground. A run with the terminal
// as a stream stops before it touches the terminal and after the fg runs as usual; one with both
// streams elsewhere, or one that cannot stop, leaves the terminal alone and runs to its end.
TEST(PtyRunEnd, runInTheBackgroundStopsOrLeavesTheTerminalAlone) {
    const std::string answers = "15\r0\r0\r\r";
    struct Case {
        const char* name;
        bool inputFromFile;
        bool outputToFile;
        bool ignoreTtin;
        int stop;    // the signal that stopped it, 0 for none
        int status;  // its exit status
        bool drawn;  // the screen appeared on the terminal
    };
    const Case cases[] = {
        {"both streams elsewhere", true, true, false, 0, 0, false},
        {"output the terminal", true, false, false, SIGTTOU, 0, true},
        {"input the terminal, SIGTTIN ignored", false, false, true, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        if (c.inputFromFile) options.inputFile = fileWith("input", answers);
        if (c.outputToFile) options.outputFile = tempPath("output");
        auto s = Session::fork(
            [&c] {
                signal(SIGTTOU, SIG_IGN);  // a shell takes the terminal back from the background
                const pid_t job = ::fork();
                if (job == 0) {
                    setpgid(0, 0);
                    signal(SIGTTOU, SIG_DFL);
                    if (c.ignoreTtin) signal(SIGTTIN, SIG_IGN);
                    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
                    _exit(127);
                }
                setpgid(job, job);
                int status = 0;
                waitpid(job, &status, WUNTRACED);
                int stop = 0;
                if (WIFSTOPPED(status)) {
                    stop = WSTOPSIG(status);
                    tcsetpgrp(2, job);  // fg: standard error is the terminal in every case
                    kill(job, SIGCONT);
                    waitpid(job, &status, 0);
                }
                return stop * 4 + (WIFEXITED(status) ? WEXITSTATUS(status) : 3);
            },
            options);
        EXPECT_EQ(s->exitCode(), c.stop * 4 + c.status);
        EXPECT_EQ(s->screenText().find(standard.row(5)) != std::string::npos, c.drawn);
        if (!c.drawn && !c.ignoreTtin) {
            EXPECT_EQ(s->output(), "");
        }
        if (c.ignoreTtin) {
            EXPECT_EQ(s->output(),
                      "geotime1: cannot wait for the terminal in the background (SIGTTIN is "
                      "ignored or blocked); running on without it\r\n");
        }
        EXPECT_TRUE(pty_harness::sameModes(s->modes(), s->modesAtStart()));
    }
}

// A shell of the test's own, with job control on the terminal: it runs the program as a job in
// the foreground, and on each SIGUSR1 from the test takes the next step.
//  1. stops the job (SIGTSTP), takes the terminal and lets the job go on in the background;
//  2. waits for the job to stop for terminal input (the test has typed a line), reads that line
//     itself and brings the job back to the foreground, then waits for its end.
// The result: the job's exit status, or 100 and up when a step went otherwise.
int shellThatMovesTheJobToTheBackground() {
    sigset_t steps;
    sigemptyset(&steps);
    sigaddset(&steps, SIGUSR1);
    sigprocmask(SIG_BLOCK, &steps, nullptr);
    signal(SIGTTOU, SIG_IGN);  // a shell takes the terminal back from the background
    int ready[2];
    if (pipe(ready) != 0) return 100;
    const pid_t job = ::fork();
    if (job == 0) {
        setpgid(0, 0);
        char byte;
        if (read(ready[0], &byte, 1) != 1) _exit(101);
        signal(SIGTTOU, SIG_DFL);
        sigprocmask(SIG_UNBLOCK, &steps, nullptr);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(0, job);
    if (write(ready[1], "g", 1) != 1) return 102;
    int step;
    sigwait(&steps, &step);
    int status = 0;
    kill(job, SIGTSTP);
    if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) return 103;
    tcsetpgrp(0, getpgrp());
    kill(job, SIGCONT);  // bg
    sigwait(&steps, &step);
    if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) return 104;
    if (WSTOPSIG(status) != SIGTTIN) return 105;
    char line[64];
    if (read(0, line, sizeof line) <= 0) return 106;
    tcsetpgrp(0, job);
    kill(job, SIGCONT);  // fg
    if (waitpid(job, &status, 0) != job || !WIFEXITED(status)) return 107;
    return WEXITSTATUS(status);
}

TEST(PtyRunEnd, jobStoppedForInputInTheBackgroundGoesOnInTheForeground) {
    auto s = Session::fork(shellThatMovesTheJobToTheBackground);
    ASSERT_TRUE(s->waitForText(degreesRow));
    s->type("1");
    ASSERT_TRUE(s->waitForText(degreesRow + " 1"));
    kill(s->childPid(), SIGUSR1);
    // Back in the terminal's own modes, echoing a line typed for the shell.
    ASSERT_TRUE(
        s->waitUntil([&] { return pty_harness::sameModes(s->modes(), s->modesAtStart()); }));
    s->type("ls\r");
    s->settle();
    const std::size_t before = s->output().size();
    kill(s->childPid(), SIGUSR1);
    // In the foreground again: the run's modes and its screen come back.
    expectRedrawnThenTheRunGoesOn(*s, before);
}

TEST(PtyRunEnd, vanishedTerminalEndsTheRunAtOnceAsAHangup) {
    {
        SCOPED_TRACE("with the hangup signal");
        auto s = Session::run(program);
        ASSERT_TRUE(s->waitForText(degreesRow));
        s->hangUp();
        const auto status = s->waitExit(2000ms);
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFSIGNALED(*status));
        EXPECT_EQ(WTERMSIG(*status), SIGHUP);
    }
    {
        SCOPED_TRACE("with the hangup signal ignored, from the end of the terminal's input");
        auto s = Session::fork([] {
            signal(SIGHUP, SIG_IGN);
            return runtime::runProgram(platform::posixProgram());
        });
        ASSERT_TRUE(s->waitForText(degreesRow));
        s->hangUp();
        EXPECT_EQ(s->exitCode(2000ms), runtime::statusHangup);
    }
}

}  // namespace

namespace {

// The terminal as a user had left it: autowrap off and a steady block cursor. A terminal that
// answers the questions at start gets these back; a silent one gets its terminfo entry's resets.
TEST(PtyRunEnd, theModesFoundArePutBack) {
    struct Case {
        const char* name;
        bool answers;
        const char* autowrapAtTheEnd;
    };
    const Case cases[] = {
        {"a terminal that answers", true, "\x1b[?7l"},
        {"a silent terminal", false, "\x1b[?7h"},
    };
    for (const Case& c : cases) {
        auto s = Session::fork([] {
            const int tty = open("/dev/tty", O_WRONLY);
            const char found[] = "\x1b[?7l\x1b[2 q";
            if (tty < 0 || write(tty, found, sizeof found - 1) < 0) return 10;
            close(tty);
            char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
            execv(program.c_str(), argv);
            return 127;
        });
        s->answers = c.answers;
        if (!c.answers) {
            ASSERT_TRUE(s->waitUntil([&] {
                return s->output().find("\x1b[c") != std::string::npos;
            })) << c.name;
            s->settle(700ms);  // the program's wait for the answers ends
            s->answers = true;
        }
        ASSERT_TRUE(s->waitForText(degreesRow)) << c.name;
        s->type("15\r0\r0\r");
        ASSERT_TRUE(s->waitForText(closingPrompt)) << c.name;
        EXPECT_EQ(s->cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE) << c.name;
        s->type("\r");
        EXPECT_EQ(s->exitCode(), 0) << c.name;
        const std::string& out = s->output();
        const std::string tail = out.substr(out.rfind("\x1b[?7"));
        EXPECT_EQ(tail.substr(0, 5), c.autowrapAtTheEnd) << c.name;
        EXPECT_EQ(s->cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK) << c.name;
        EXPECT_FALSE(s->cursorBlinks()) << c.name;
        expectTerminalPutBack(*s);
    }
}

}  // namespace
