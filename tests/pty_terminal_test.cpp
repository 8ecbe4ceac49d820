// The terminal code in a real pseudo-terminal, rendered by libvterm.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/posix/environment.h"
#include "platform/posix/input_source.h"
#include "platform/posix/terminal.h"
#include "platform/vt/ansi_display.h"
#include "platform/vt/vt_keyboard.h"
#include "pty_harness.h"
#include "runtime/support/run_state.h"
#include "temp_file.h"

namespace {

using platform::AnsiDisplay;
using platform::KeyPress;
using platform::PosixTerminal;
using platform::TerminalTraits;
using pty_harness::Session;
using namespace std::chrono_literals;

// The terminal, keyboard and display as the program sets them up.
struct RealTerminal {
    const char* cannotStop = nullptr;
    std::unique_ptr<PosixTerminal> terminal =
        PosixTerminal::openControlling(STDIN_FILENO, STDOUT_FILENO, &cannotStop);
    std::optional<platform::PosixInputSource> input;
    std::optional<platform::VtKeyboard> keyboard;
    std::optional<AnsiDisplay> display;
    platform::DisplayState state;

    bool open() {
        if (!terminal) return false;
        input.emplace(*terminal);
        keyboard.emplace(*input);
        display.emplace(*terminal, platform::terminalTraitsOfThisProcess(), &*keyboard);
        state = *display->query();
        return terminal->enterRawMode();
    }
    void write(int row, int column, const std::string& text, std::uint8_t attribute = 7) {
        display->putRun(row, column, text, attribute);
    }
    void end() {
        display->showCursor(state.cursorRow, state.cursorColumn, platform::startCursorShape);
        display->flush();
        terminal->restore();
    }
};

TEST(PtyTerminalTest, drawsColoursAndCursorAndPutsTheModesBack) {
    auto session = Session::fork([] {
        RealTerminal t;
        if (!t.open()) return 10;
        t.display->hideCursor();
        t.display->blank(1, 24, 7);
        t.display->blank(25, 25, 7);
        t.write(5, 11, "TITLE", 14);
        t.write(6, 11, "blink", 0x8C);
        t.write(25, 1, "KEYLINE");
        t.display->showCursor(10, 20, platform::underlineCursor);
        t.display->flush();
        const KeyPress key = t.keyboard->readKey();
        t.display->hideCursor();
        t.write(2, 1, "key " + std::to_string(key.character));
        t.end();
        return 0;
    });
    ASSERT_TRUE(session->waitForText("KEYLINE"));
    session->settle();
    EXPECT_EQ(session->row(5), "          TITLE");
    EXPECT_EQ(session->cell(5, 11).foreground, 11);  // yellow is the bright ANSI yellow
    EXPECT_EQ(session->cell(5, 11).background, 0);
    EXPECT_EQ(session->cell(1, 1).background, 0);   // blanks on an explicit black
    EXPECT_EQ(session->cell(6, 11).foreground, 9);  // light red
    EXPECT_TRUE(session->cell(6, 11).blink);
    EXPECT_EQ(session->row(25), "KEYLINE");
    EXPECT_EQ(session->cursor(), std::make_pair(10, 20));
    EXPECT_TRUE(session->cursorVisible());
    EXPECT_EQ(session->cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_FALSE(pty_harness::sameModes(session->modes(), session->modesAtStart()));
    session->type("\x03");  // Ctrl-C is a key, not a signal
    EXPECT_EQ(session->exitCode(), 0);
    EXPECT_EQ(session->row(2), "key 3");
    EXPECT_EQ(session->cursor(), std::make_pair(1, 1));
    EXPECT_TRUE(pty_harness::sameModes(session->modes(), session->modesAtStart()));
    EXPECT_NE(session->output().find("\x1b[?7h"), std::string::npos);
}

TEST(PtyTerminalTest, queryFindsTheCursorAndKeepsTypeAhead) {
    pty_harness::Options options;
    options.rows = 24;
    auto session = Session::fork(
        [] {
            RealTerminal t;
            if (!t.open()) return 10;
            std::string line = std::to_string(t.state.rows) + " " +
                               std::to_string(t.state.cursorRow) + " " +
                               std::to_string(t.state.cursorColumn) + " ";
            // Keys typed before the answer come after it, in order.
            line += static_cast<char>(t.keyboard->readKey().character);
            line += static_cast<char>(t.keyboard->readKey().character);
            t.write(1, 1, line);
            t.end();
            return 0;
        },
        options);
    // The terminal is slow to answer: keys come first, then the answers.
    session->answers = false;
    ASSERT_TRUE(session->waitUntil(
        [&] { return session->output().find("\x1b[6n\x1b[c") != std::string::npos; }));
    session->type("a\x1b[7;12Rb\x1b[?62;22c");
    EXPECT_EQ(session->exitCode(), 0);
    EXPECT_EQ(session->row(1), "24 7 12 ab");
}

TEST(PtyTerminalTest, silentTerminalGivesTheCornerAfterAShortWait) {
    auto session = Session::fork([] {
        const auto start = std::chrono::steady_clock::now();
        RealTerminal t;
        if (!t.open()) return 10;
        const auto waited = std::chrono::steady_clock::now() - start;
        t.write(1, 1,
                std::to_string(t.state.cursorRow) + " " + std::to_string(t.state.cursorColumn));
        t.end();
        return waited >= 450ms && waited < 1500ms ? 0 : 20;
    });
    session->answers = false;
    EXPECT_EQ(session->exitCode(), 0);
    EXPECT_EQ(session->row(1), "1 1");
}

// Started in the background (a process group that is not the terminal's foreground one): a run
// with the terminal as standard input or output stops before it touches the terminal, as the
// terminal's job control stops a job, and takes it once a shell brings it to the foreground; one
// that cannot stop, or has both streams elsewhere, leaves the terminal alone.
TEST(PtyTerminalTest, backgroundRunStopsUntilItIsInTheForeground) {
    // What the shell of the test saw: the stop signal (0 for none), then the run's own result:
    // 1 with the terminal, 0 without, 2 without and a reason why it could not stop.
    constexpr int noTerminal = 0, terminal = 1, cannotStop = 2;
    struct Case {
        const char* name;
        bool redirectInput;
        bool redirectOutput;
        bool ignoreTtin;
        int stop;
        int result;
    };
    const Case cases[] = {
        {"both streams the terminal", false, false, false, SIGTTIN, terminal},
        {"output the terminal", true, false, false, SIGTTOU, terminal},
        {"both streams elsewhere", true, true, false, 0, noTerminal},
        {"SIGTTIN ignored", false, false, true, 0, cannotStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = Session::fork([&c] {
            signal(SIGTTOU, SIG_IGN);  // a shell takes the terminal back from the background
            const pid_t child = ::fork();
            if (child == 0) {
                setpgid(0, 0);
                signal(SIGTTOU, SIG_DFL);
                if (c.ignoreTtin) signal(SIGTTIN, SIG_IGN);
                const int devNull = open("/dev/null", O_RDWR);
                if (c.redirectInput) dup2(devNull, 0);
                if (c.redirectOutput) dup2(devNull, 1);
                const char* why = nullptr;
                const auto found = PosixTerminal::openControlling(0, 1, &why);
                _exit(found ? terminal : why ? cannotStop : noTerminal);
            }
            setpgid(child, child);
            int status = 0;
            waitpid(child, &status, WUNTRACED);
            int stop = 0;
            if (WIFSTOPPED(status)) {
                stop = WSTOPSIG(status);
                tcsetpgrp(0, child);  // fg
                kill(child, SIGCONT);
                waitpid(child, &status, 0);
            }
            return stop * 4 + (WIFEXITED(status) ? WEXITSTATUS(status) : 3);
        });
        EXPECT_EQ(session->exitCode(), c.stop * 4 + c.result);
        EXPECT_EQ(session->output(), "");
    }
}

TEST(PtyTerminalTest, vanishedTerminalEndsTheWaitAtOnce) {
    auto session = Session::fork([] {
        signal(SIGHUP, SIG_IGN);  // as under nohup: the end of input alone must end the run
        RealTerminal t;
        if (!t.open()) return 10;
        t.write(1, 1, "READY");
        t.display->flush();
        try {
            t.keyboard->readKey();
        } catch (const runtime::ProgramEnd& end) {
            t.terminal->restore();  // writes nothing: the terminal is gone
            return end.kind == runtime::EndKind::hangup ? 42 : 43;
        }
        return 44;
    });
    ASSERT_TRUE(session->waitForText("READY"));
    session->hangUp();
    EXPECT_EQ(session->exitCode(2000ms), 42);
}

TEST(PtyTerminalTest, scrollKeepsTheLastRowAlsoAfterAResize) {
    auto session = Session::fork([] {
        RealTerminal t;
        if (!t.open()) return 10;
        t.display->hideCursor();
        t.display->blank(1, 25, 7);
        for (int row = 1; row <= 24; ++row) {
            std::string text = std::to_string(row);
            text.insert(0, 1, 'r');
            t.write(row, 1, text);
        }
        t.write(25, 1, "keys");
        t.display->scrollUp(1, 24, 14);
        t.display->flush();
        t.keyboard->readKey();
        t.display->scrollUp(1, 24, 7);
        t.write(24, 1, "new");
        t.display->flush();
        t.keyboard->readKey();
        t.end();
        return 0;
    });
    ASSERT_TRUE(session->waitForText("keys"));
    session->settle();
    EXPECT_EQ(session->row(1), "r2");
    EXPECT_EQ(session->row(23), "r24");
    EXPECT_EQ(session->row(24), "");
    EXPECT_EQ(session->cell(24, 1).background, 0);
    EXPECT_EQ(session->row(25), "keys");
    session->resize(80, 25);
    session->type("k");
    ASSERT_TRUE(session->waitForText("new"));
    session->settle();
    EXPECT_EQ(session->row(1), "r3");
    EXPECT_EQ(session->row(24), "new");
    EXPECT_EQ(session->row(25), "keys");
    session->type("k");
    EXPECT_EQ(session->exitCode(), 0);
}

}  // namespace

namespace {

// The program itself, run as a user runs it in a terminal, and the screens it must leave
// (tests/data/screens).
constexpr int yellow = 11;  // PC colour 14 as the terminal shows it: bright ANSI yellow

using expected_screen::Screen;
const Screen standard = expected_screen::load("standard");
const std::string title = standard.row(5);
const std::string firstHeading = standard.row(8);
const std::string degreesPrompt = standard.prompt(10);
const std::string minutesPrompt = standard.prompt(11);
const std::string secondsPrompt = standard.prompt(12);
const std::string closingPrompt = standard.row(20);

std::unique_ptr<Session> startProgram(int rows = 25, const std::string& outputFile = "") {
    pty_harness::Options options;
    options.rows = rows;
    options.outputFile = outputFile;
    return Session::run(GEOTIME_PROGRAM, options);
}

// Waits until row r reads text exactly.
::testing::AssertionResult rowBecomes(Session& s, int r, const std::string& text) {
    if (s.waitUntil([&] { return s.row(r) == text; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "row " << r << " is \"" << s.row(r) << "\", not \"" << text << "\"\n"
           << s.screenText();
}

::testing::AssertionResult cursorBecomes(Session& s, int r, int c) {
    if (s.waitUntil([&] { return s.cursor() == std::make_pair(r, c); })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "cursor at " << s.cursor().first << ","
                                         << s.cursor().second << ", not " << r << "," << c;
}

void expectRowColour(Session& s, int r, int foreground, const std::string& text) {
    for (int c = 1; c <= static_cast<int>(text.size()); ++c) {
        if (text[static_cast<std::size_t>(c - 1)] == ' ') continue;
        EXPECT_EQ(s.cell(r, c).foreground, foreground) << "row " << r << " column " << c;
    }
}

// The whole screen, every cell's text and colours (on an explicit black, so that light terminal
// themes keep the colours readable), and the cursor once the run has ended.
void expectScreen(Session& s, const Screen& expected, int rows, bool ended = true) {
    EXPECT_EQ(expected_screen::differences(expected, pty_harness::shownOn(s, rows, ended)), "")
        << s.screenText();
}

void runStandardDialogue(Session& s) {
    ASSERT_TRUE(rowBecomes(s, 10, degreesPrompt));
    s.type("15\r");
    ASSERT_TRUE(rowBecomes(s, 11, minutesPrompt));
    s.type("0\r");
    ASSERT_TRUE(rowBecomes(s, 12, secondsPrompt));
    s.type("0\r");
    ASSERT_TRUE(rowBecomes(s, 20, closingPrompt));
}

class PtyProgramTest : public ::testing::TestWithParam<int> {};

TEST_P(PtyProgramTest, standardRunLeavesItsScreenAndTheTerminalAsFound) {
    const int rows = GetParam();
    auto s = startProgram(rows);
    runStandardDialogue(*s);
    EXPECT_TRUE(cursorBecomes(*s, 20, 48));
    EXPECT_TRUE(s->cursorVisible());
    EXPECT_EQ(s->cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);  // overwrite mode
    s->type("\r");
    EXPECT_EQ(s->exitCode(), 0);
    expectScreen(*s, standard, rows);
    EXPECT_TRUE(s->cursorVisible());
    EXPECT_TRUE(pty_harness::sameModes(s->modes(), s->modesAtStart()));
    // The run's modes are put back: autowrap and the cursor keys' normal mode.
    const std::string& out = s->output();
    EXPECT_LT(out.rfind("\x1b[?7l"), out.rfind("\x1b[?7h"));
    EXPECT_LT(out.rfind("\x1b[?1h"), out.rfind("\x1b[?1l"));
    EXPECT_EQ(out.find("\x1b[?1049h"), std::string::npos);  // no alternate screen
}

TEST_P(PtyProgramTest, keyLineOfCtrlTOnTheBottomRow) {
    const int rows = GetParam();
    auto s = startProgram(rows);
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt));
    s->type("12\x14");
    const std::string keyLine =
        "1       2       3       4       5       6       7       8       9       10";
    ASSERT_TRUE(rowBecomes(*s, rows, keyLine));
    EXPECT_EQ(s->row(10), degreesPrompt + " 12");
    EXPECT_TRUE(cursorBecomes(*s, 10, 25));
    s->type("\x14");
    EXPECT_TRUE(rowBecomes(*s, rows, ""));
    EXPECT_EQ(s->row(rows - 1), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, PtyProgramTest, ::testing::Values(25, 24),
                         [](const auto& info) { return std::to_string(info.param) + "Rows"; });

TEST(PtyProgramEditing, keysEditTheLineAsTheyShould) {
    auto s = startProgram();
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt));
    // 15, Left, Left, Ins, 1: "115"; End, Backspace: "11"; Home, Del: "1"; Right, 5: "15".
    s->type("15\x1b[D\x1b[D\x1b[2~1");
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt + " 115"));
    EXPECT_TRUE(cursorBecomes(*s, 10, 24));
    EXPECT_EQ(s->cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);  // insert mode
    s->type("\x1b[F\x7f");
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt + " 11"));
    EXPECT_EQ(s->cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);  // End left insert mode
    s->type("\x1b[H\x1b[3~");
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt + " 1"));
    EXPECT_TRUE(cursorBecomes(*s, 10, 23));
    s->type("\x1b[C5\r");
    ASSERT_TRUE(rowBecomes(*s, 11, minutesPrompt));
    EXPECT_EQ(s->row(10), degreesPrompt + " 15");

    // abc, Esc: erased; 30, Ctrl-Left, 1: "10"; Ctrl-Right to the end.
    s->type("abc");
    ASSERT_TRUE(rowBecomes(*s, 11, minutesPrompt + " abc"));
    s->type("\x1b");
    ASSERT_TRUE(rowBecomes(*s, 11, minutesPrompt));
    EXPECT_TRUE(cursorBecomes(*s, 11, 23));
    s->type("30\x1b[1;5D1");
    ASSERT_TRUE(rowBecomes(*s, 11, minutesPrompt + " 10"));
    EXPECT_TRUE(cursorBecomes(*s, 11, 24));
    s->type("\x1b[1;5C");
    EXPECT_TRUE(cursorBecomes(*s, 11, 25));
    s->type("\r0\r");
    ASSERT_TRUE(rowBecomes(*s, 20, closingPrompt));
    s->type("\r");
    EXPECT_EQ(s->exitCode(), 0);
    expectScreen(*s, expected_screen::load("edited_15_10_0"), 25);
}

// A terminal of the xterm family whose terminfo entry does not give the cursor shapes (as
// kitty's own entry does not): the program asks the terminal its cursor style at start. The
// private entry is made here, so that the test needs no other terminal's entry installed.
class PtyProgramAskedShapes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string dir = makeTemporaryFile("terminfo");
        ASSERT_FALSE(dir.empty());
        unlink(dir.c_str());
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        const std::string source = dir + "/entry.src";
        std::ofstream(source) << "xterm-noshapes|xterm without cursor shapes in its entry,\n"
                                 "\tSs@, Se@, use=xterm-256color,\n";
        const std::string tic = "tic -x -o '" + dir + "' '" + source + "' 2>&1";
        ASSERT_EQ(std::system(tic.c_str()), 0) << tic;
        terminfo = new std::string(dir);
    }
    static void TearDownTestSuite() {
        if (!terminfo) return;
        std::error_code ignored;  // a folder left in the temporary folder harms nothing
        std::filesystem::remove_all(*terminfo, ignored);
        delete terminfo;
        terminfo = nullptr;
    }

    // Types 15 and Ins (insert mode), then Ins again; the shapes the terminal showed meanwhile.
    static std::pair<int, int> shapesWhileTyping(Session& s) {
        EXPECT_TRUE(rowBecomes(s, 10, degreesPrompt));
        s.type("15");
        EXPECT_TRUE(cursorBecomes(s, 10, 25));
        s.settle();
        const int overwrite = s.cursorShape();
        s.type("\x1b[2~");
        s.settle();
        const int insert = s.cursorShape();
        s.type("\x1b[2~\r0\r0\r\r");
        EXPECT_EQ(s.exitCode(), 0);
        return {overwrite, insert};
    }

    static std::unique_ptr<Session> start(bool answersStyle,
                                          std::vector<std::string> moreEnvironment = {}) {
        pty_harness::Options options;
        options.environment = {"TERM=xterm-noshapes", "TERMINFO=" + *terminfo, "LANG=C.UTF-8",
                               "PATH=/usr/bin:/bin"};
        for (std::string& variable : moreEnvironment) {
            options.environment.push_back(std::move(variable));
        }
        options.terminalSetUp = "\x1b[4 q";  // the user's cursor: a steady underline
        auto s = Session::run(GEOTIME_PROGRAM, options);
        s->answersSettings = answersStyle;
        return s;
    }

    static std::string* terminfo;
};
std::string* PtyProgramAskedShapes::terminfo = nullptr;

TEST_F(PtyProgramAskedShapes, aTerminalThatTellsItsStyleGetsTheShapesAndItsStyleBack) {
    auto s = start(true);
    const auto [overwrite, insert] = shapesWhileTyping(*s);
    EXPECT_EQ(overwrite, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_EQ(insert, VTERM_PROP_CURSORSHAPE_BLOCK);
    const std::string& out = s->output();
    EXPECT_NE(out.find("\x1bP$q q\x1b\\"), std::string::npos);  // asked with the others
    // The style it told (a steady underline, 4) is what the cursor shows at the end.
    EXPECT_NE(out.find("\x1b[4 q", out.rfind("\x1b[3 q")), std::string::npos);
    EXPECT_EQ(s->cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_FALSE(s->cursorBlinks());
}

TEST_F(PtyProgramAskedShapes, aTerminalThatDoesNotTellKeepsItsOwnCursor) {
    auto s = start(false);
    const auto [overwrite, insert] = shapesWhileTyping(*s);
    EXPECT_EQ(overwrite, VTERM_PROP_CURSORSHAPE_UNDERLINE);  // the user's, in both modes
    EXPECT_EQ(insert, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    const std::string& out = s->output();
    EXPECT_NE(out.find("\x1bP$q q\x1b\\"), std::string::npos);
    EXPECT_EQ(out.find(" q", out.find("\x1bP$q q\x1b\\") + 7), std::string::npos)
        << "no cursor shape is sent";
}

// Where terminfo's library cannot be loaded (here a file of its name that is no library, found
// first), the entry is not read and the built-in table of the xterm family stands in: the shapes
// are sent though the terminal does not tell its style, as in a build without terminfo, and the
// run is the same otherwise.
TEST_F(PtyProgramAskedShapes, withoutTheLibraryTheBuiltInTableStandsIn) {
    const std::string soname = GEOTIME_TINFO_SONAME;
    if (soname.empty()) GTEST_SKIP() << "terminfo is linked in this build, or left out";
    std::ofstream(*terminfo + "/" + soname).flush();
    auto s = start(false, {"LD_LIBRARY_PATH=" + *terminfo});
    const auto [overwrite, insert] = shapesWhileTyping(*s);
    EXPECT_EQ(overwrite, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_EQ(insert, VTERM_PROP_CURSORSHAPE_BLOCK);
    EXPECT_NE(s->output().find("\x1b[0 q"), std::string::npos) << "the built-in reset of the shape";
    expectScreen(*s, standard, 25);
}

TEST(PtyProgramEditing, refusedLineAsksAgainBelow) {
    auto s = startProgram();
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt));
    s->type("12x\r");
    ASSERT_TRUE(rowBecomes(*s, 13, degreesPrompt));
    EXPECT_EQ(s->row(10), degreesPrompt + " 12x");
    EXPECT_EQ(s->row(11), "");
    EXPECT_EQ(s->row(12), "Redo from start");
    expectRowColour(*s, 12, yellow, "Redo from start");
    EXPECT_TRUE(cursorBecomes(*s, 13, 23));
    s->type("1E39\r");
    ASSERT_TRUE(rowBecomes(*s, 17, degreesPrompt));
    EXPECT_EQ(s->row(15), "Overflow");
    EXPECT_EQ(s->row(16), "Redo from start");
}

TEST(PtyProgramEditing, lineLongerThanItsRowGoesOnBelow) {
    auto s = startProgram();
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt));
    s->type(std::string(59, '0') + "7");
    // The prompt takes 22 columns: 58 digits fit, 2 go on the next row.
    ASSERT_TRUE(rowBecomes(*s, 11, "07"));
    EXPECT_EQ(s->row(10), degreesPrompt + " " + std::string(58, '0'));
    EXPECT_TRUE(cursorBecomes(*s, 11, 3));
    s->type("\r");
    ASSERT_TRUE(rowBecomes(*s, 12, minutesPrompt));
    s->type("0\r0\r");
    ASSERT_TRUE(rowBecomes(*s, 21, closingPrompt));  // one row lower than usual
    s->type("\r");
    EXPECT_EQ(s->exitCode(), 0);
    expectScreen(*s, expected_screen::load("long_line"), 25);
}

TEST(PtyProgramRedirection, outputToAFileWhileKeysComeFromTheTerminal) {
    const std::string path = makeTemporaryFile("geotime1-pty");
    ASSERT_FALSE(path.empty());
    auto s = startProgram(25, path);
    ASSERT_TRUE(s->waitUntil([&] { return s->output().find("\x1b[6n") != std::string::npos; }));
    s->type("15\r");
    ASSERT_TRUE(rowBecomes(*s, 1, "15"));
    s->type("0\r0\r");
    ASSERT_TRUE(rowBecomes(*s, 3, "0"));
    s->type("\r");
    EXPECT_EQ(s->exitCode(), 0);
    // The screen shows only the echo, one row per answer.
    EXPECT_EQ(s->row(1), "15");
    EXPECT_EQ(s->row(2), "0");
    EXPECT_EQ(s->row(3), "0");
    for (int r = 4; r <= 25; ++r) EXPECT_EQ(s->row(r), "") << r;
    std::ifstream file(path, std::ios::binary);
    std::ifstream golden(GEOTIME_SOURCE_DIR "/tests/golden/standard_crlf.out", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), {});
    const std::string expected((std::istreambuf_iterator<char>(golden)), {});
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.find('\x1b'), std::string::npos);
    unlink(path.c_str());
}

TEST(PtyProgramEconomy, firstScreenReachesTheTerminalInOneWrite) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer runtime writes to a pipe of its own, which the count cannot tell apart.
    GTEST_SKIP() << "write count is exact only without the sanitizers";
#endif
    auto s = startProgram();
    // The answers to the start-up queries are held back, so that the writes are counted from the
    // moment the program has asked and waits.
    s->answers = false;
    ASSERT_TRUE(s->waitUntil([&] { return s->output().find("\x1b[c") != std::string::npos; }));
    const long asked = s->writeCalls();
    s->type("\x1b[1;1R\x1b[?62;22c");
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt));
    ASSERT_TRUE(cursorBecomes(*s, 10, 23));
    EXPECT_EQ(s->writeCalls() - asked, 1);
    s->answers = true;
    s->type("0\r0\r0\r\r");
    EXPECT_EQ(s->exitCode(), 0);
}

// A typed key comes back as its glyph alone, and the next prompt is placed where its text begins.
TEST(PtyProgramEconomy, aTypedKeyComesBackAsItsGlyphAlone) {
    auto s = startProgram();
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt));
    ASSERT_TRUE(cursorBecomes(*s, 10, 23));
    std::size_t before = s->output().size();
    s->type("1");
    ASSERT_TRUE(cursorBecomes(*s, 10, 24));
    EXPECT_EQ(s->output().substr(before), "1");
    before = s->output().size();
    s->type("\r");
    ASSERT_TRUE(rowBecomes(*s, 11, minutesPrompt));
    ASSERT_TRUE(cursorBecomes(*s, 11, 23));
    EXPECT_EQ(s->output().substr(before), "\x1b[11;11HMinuti .... ");
    s->type("0\r0\r\r");
    EXPECT_EQ(s->exitCode(), 0);
}

}  // namespace

namespace {

// A resize at a prompt: the screen is drawn again at once, without a key, from the program's own
// cells, clipped to the smaller terminal; what did not fit shows again once the terminal grows.
TEST(PtyProgramResize, aResizeAtAPromptLosesNothing) {
    auto s = startProgram();
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt));
    s->resize(40, 8);
    ASSERT_TRUE(rowBecomes(*s, 5, title.substr(0, 40)));
    EXPECT_TRUE(rowBecomes(*s, 8, firstHeading.substr(0, 40)));
    EXPECT_EQ(s->cell(5, 11).foreground, yellow);
    s->type("15\r0\r0\r");
    s->settle();
    s->resize(80, 25);
    ASSERT_TRUE(rowBecomes(*s, 20, closingPrompt));
    expectScreen(*s, standard, 25, false);
    EXPECT_TRUE(cursorBecomes(*s, 20, 48));
    s->type("\r");
    EXPECT_EQ(s->exitCode(), 0);
}

// Many resizes in a row, down to a single cell, and the run goes on with its whole screen.
TEST(PtyProgramResize, manyResizesDownToOneCellAreSurvived) {
    auto s = startProgram();
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt));
    s->type("15");
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt + " 15"));
    const std::size_t before = s->output().size();
    for (int i = 0; i < 50; ++i) s->resize(1 + i % 7, 1 + i % 5);
    s->resize(1, 1);
    s->settle();
    s->resize(80, 25);
    ASSERT_TRUE(rowBecomes(*s, 10, degreesPrompt + " 15"));
    EXPECT_TRUE(rowBecomes(*s, 5, title));
    EXPECT_TRUE(cursorBecomes(*s, 10, 25));
    // Coalesced: far fewer than 51 whole screens (about 2 KB each) were sent.
    EXPECT_LT(s->output().size() - before, 40000u);
    s->type("\r0\r0\r\r");
    EXPECT_EQ(s->exitCode(), 0);
    expectScreen(*s, standard, 25);
}

}  // namespace
