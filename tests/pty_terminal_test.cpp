// The terminal code in a real pseudo-terminal, rendered by libvterm.

#include <gtest/gtest.h>

#include "platform/ansi_display.h"
#include "platform/posix_keyboard.h"
#include "platform/posix_terminal.h"
#include "pty_harness.h"
#include "runtime/run_state.h"

namespace {

using platform::AnsiDisplay;
using platform::KeyPress;
using platform::PosixKeyboard;
using platform::PosixTerminal;
using platform::TerminalTraits;
using pty_harness::Session;
using namespace std::chrono_literals;

// The terminal, keyboard and display as the program sets them up.
struct RealTerminal {
    std::unique_ptr<PosixTerminal> terminal = PosixTerminal::openControlling();
    std::optional<PosixKeyboard> keyboard;
    std::optional<AnsiDisplay> display;
    platform::DisplayState state;

    bool open() {
        if (!terminal) return false;
        keyboard.emplace(*terminal);
        display.emplace(*terminal, TerminalTraits::ofThisProcess(), &*keyboard);
        state = *display->query();
        return terminal->enterRawMode();
    }
    void write(int row, int column, const std::string& text, std::uint8_t attribute = 7) {
        display->putRun(row, column, text, attribute);
    }
    void end() {
        display->showCursor(state.cursorRow, state.cursorColumn, AnsiDisplay::startShape);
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

TEST(PtyTerminalTest, backgroundRunHasNoScreenAndIsNotStopped) {
    auto session = Session::fork([] {
        const pid_t child = ::fork();
        if (child == 0) {
            setpgid(0, 0);  // a process group of its own: not the terminal's foreground one
            _exit(PosixTerminal::openControlling() ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, WUNTRACED);
        if (WIFSTOPPED(status)) {
            kill(child, SIGKILL);
            return 30;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 40;
    });
    EXPECT_EQ(session->exitCode(), 0);
    EXPECT_EQ(session->output(), "");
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
