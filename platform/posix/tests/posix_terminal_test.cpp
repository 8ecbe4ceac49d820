/*
 * Checks on pseudo-terminals that the modes, the restore and the resize notice work, then covers
 * the terminfo capabilities and the host's redirection, input, output and environment. The
 * terminal writes to the slave side and the tests read the result from the master. The restore
 * record and the gathered output are shared by the whole process, so a test has to leave signal
 * actions as it found them. Output to a pipe stays in memory until a wait or an explicit write
 * sends it, which is why the tests force that before reading.
 */
#include "platform/posix/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cstring>

#include "platform/posix/terminfo.h"
#include "platform/posix_process/gathered_output.h"
#include "platform/posix_process/host.h"
#include "tests/pty_pair.h"
#include "tests/support/input_bytes.h"

namespace {

// The modes are recorded before the terminal object takes over the slave descriptor, so they are
// the state that a restore must reproduce. The object is declared after the pair and so is
// destroyed first, with the master still open.
struct TerminalOnPty : ::testing::Test {
    testing_pty::PtyPair pty;
    termios before{};
    std::unique_ptr<platform::PosixTerminal> terminal;

    void SetUp() override {
        ASSERT_GE(pty.slave, 0);
        ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
        terminal = std::make_unique<platform::PosixTerminal>(pty.releaseSlave());
    }
    termios now() const {
        termios modes{};
        tcgetattr(terminal->fd(), &modes);
        return modes;
    }
};

// Compares field by field, since a comparison of the whole struct could trip over padding. The
// speeds go through their accessors because where they are stored depends on the platform.
bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

TEST_F(TerminalOnPty, rawModeTurnsOffWhatWouldEatKeys) {
    ASSERT_TRUE(terminal->enterRawMode());
    const termios raw = now();
    // Left on, ICANON would hold keys until a line is complete, ISIG would turn Ctrl-C into a
    // signal, and IEXTEN would swallow Ctrl-V.
    for (tcflag_t flag : {tcflag_t{ECHO}, tcflag_t{ICANON}, tcflag_t{ISIG}, tcflag_t{IEXTEN}})
        EXPECT_EQ(raw.c_lflag & flag, 0u) << flag;
    // IXON would swallow Ctrl-S and Ctrl-Q; the other three would change or drop the 13 or 10 that
    // a key sends.
    for (tcflag_t flag : {tcflag_t{IXON}, tcflag_t{ICRNL}, tcflag_t{INLCR}, tcflag_t{IGNCR}})
        EXPECT_EQ(raw.c_iflag & flag, 0u) << flag;
    // With a minimum of 1 and no timer, a blocking read returns as soon as one byte is there.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_EQ(raw.c_oflag, before.c_oflag);  // output processing stays as found
    EXPECT_TRUE(terminal->enterRawMode());
}

TEST_F(TerminalOnPty, restorePutsTheModesBackExactlyAndWritesTheKeptBytesOnce) {
    terminal->keepRestoreBytes("old");
    // The second call replaces the kept bytes instead of adding to them: "old" never reaches the
    // screen.
    terminal->keepRestoreBytes("\x1b[0m\x1b[?25h");
    ASSERT_TRUE(terminal->enterRawMode());
    // Without this check the comparison after the restore would also pass if raw mode had changed
    // nothing.
    ASSERT_FALSE(sameModes(now(), before));
    terminal->restore();
    EXPECT_TRUE(sameModes(now(), before));
    EXPECT_EQ(pty.screenBytes(), "\x1b[0m\x1b[?25h");
    terminal->restore();
    // The signal path shares its record with restore(), so after a finished restore it has nothing
    // left to write either.
    platform::restoreTerminalFromSignal();
    EXPECT_EQ(pty.screenBytes(), "");
}

TEST_F(TerminalOnPty, resumeTakesRawModeAgainAndArmsTheRestore) {
    terminal->keepRestoreBytes("R");
    terminal->enterRawMode();
    terminal->restore();
    EXPECT_EQ(pty.screenBytes(), "R");
    // No new bytes are kept here: resume() arms the restore with the earlier "R", which therefore
    // appears a second time.
    terminal->resume();
    EXPECT_FALSE(sameModes(now(), before));
    terminal->restore();
    EXPECT_TRUE(sameModes(now(), before));
    EXPECT_EQ(pty.screenBytes(), "R");
}

extern "C" void restoreOnSignal(int) {
    platform::restoreTerminalFromSignal();
}

TEST_F(TerminalOnPty, signalHandlerRestores) {
    terminal->keepRestoreBytes("\x1b[?7h");
    terminal->enterRawMode();
    // The struct keyword is needed because a function has the same name. The empty braces also
    // clear the flags.
    struct sigaction action {
    }, previous{};
    action.sa_handler = restoreOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &previous);
    // raise() returns only after the handler has run, so its effects can be checked straight away.
    raise(SIGUSR1);
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_TRUE(sameModes(now(), before));
    EXPECT_EQ(pty.screenBytes(), "\x1b[?7h");
}

TEST_F(TerminalOnPty, goneTerminalIsNotTouched) {
    terminal->keepRestoreBytes("bytes");
    terminal->markGone();
    EXPECT_FALSE(terminal->send("x"));
    terminal->restore();
    EXPECT_EQ(pty.screenBytes(), "");
}

TEST_F(TerminalOnPty, sizeAndResize) {
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 80;
    ASSERT_EQ(ioctl(pty.master, TIOCSWINSZ, &ws), 0);
    const auto size = terminal->size();
    ASSERT_TRUE(size);
    EXPECT_EQ(size->columns, 80);
    EXPECT_EQ(size->rows, 24);
    // A terminal that does not know its size reports 0 by 0, which has to come back as no size
    // rather than as an empty screen.
    ws.ws_row = 0;
    ws.ws_col = 0;
    ASSERT_EQ(ioctl(pty.master, TIOCSWINSZ, &ws), 0);
    EXPECT_FALSE(terminal->size());

    // The size has been set twice by now, yet nothing is pending: the notice follows the signal,
    // not a comparison of sizes. Taking it clears it.
    EXPECT_FALSE(terminal->takeResize());
    raise(SIGWINCH);
    EXPECT_TRUE(terminal->takeResize());
    EXPECT_FALSE(terminal->takeResize());
}

TEST_F(TerminalOnPty, resizeWakesThroughThePipeOnce) {
    char byte;
    EXPECT_LT(read(terminal->wakeFd(), &byte, 1), 0);  // nothing yet, and no wait
    raise(SIGWINCH);
    raise(SIGWINCH);
    EXPECT_TRUE(terminal->resizePending());
    // Two signals may have left one byte or two. Either way one can be read, and drainWake() must
    // then cope with an empty pipe as well as with a leftover byte.
    EXPECT_EQ(read(terminal->wakeFd(), &byte, 1), 1);
    terminal->drainWake();
    EXPECT_LT(read(terminal->wakeFd(), &byte, 1), 0);
    // Draining the pipe only silences the wake-up; the resize itself stays pending until it is
    // taken.
    EXPECT_TRUE(terminal->takeResize());
    EXPECT_FALSE(terminal->resizePending());
}

// The capabilities of a few entries of the system's terminfo database.
TEST(TerminfoTest, entriesGiveTheirCapabilities) {
    using platform::CursorShapeControl;
    using platform::TerminalCapabilities;
    if (!platform::terminfoCapabilities("xterm", TerminalCapabilities::builtIn("xterm"))) {
        GTEST_SKIP() << "built without terminfo, or no xterm entry";
    }
    struct Case {
        const char* term;
        bool addressing;
        bool erase;
        CursorShapeControl shapes;
        const char* shapeReset;
        const char* cursorNormal;
        const char* autowrapOff;
    };
    // The linux row keeps its built-in shapes and reset, as the entry is not consulted for them.
    // The dumb row has no cursor addressing because its entry has no matching cup, and its cursor
    // string is the built-in one.
    const Case cases[] = {
        {"xterm", true, true, CursorShapeControl::decscusr, "\x1b[2 q", "\x1b[?12l\x1b[?25h",
         "\x1b[?7l"},
        {"tmux-256color", true, false, CursorShapeControl::decscusr, "\x1b[2 q",
         "\x1b[34h\x1b[?25h", "\x1b[?7l"},  // no rmam in the entry: the built-in one
        {"screen", true, false, CursorShapeControl::none, "", "\x1b[34h\x1b[?25h", "\x1b[?7l"},
        // Of the xterm family, but its entry has no shapes: the terminal is asked at start.
        {"xterm-color", true, false, CursorShapeControl::askTerminal, "", "\x1b[?25h", "\x1b[?7l"},
        {"linux", true, true, CursorShapeControl::linuxVt, "\x1b[?0c", "\x1b[?25h\x1b[?0c",
         "\x1b[?7l"},
        {"vt100", true, false, CursorShapeControl::none, "", "\x1b[?25h", "\x1b[?7l"},
        {"dumb", false, false, CursorShapeControl::none, "", "\x1b[?25h", "\x1b[?7l"},
    };
    for (const Case& c : cases) {
        // The built-in table has to be the one for the same name, since it decides whether an
        // entry without shapes ends as askTerminal or none.
        const auto caps =
            platform::terminfoCapabilities(c.term, TerminalCapabilities::builtIn(c.term));
        ASSERT_TRUE(caps) << c.term;
        EXPECT_EQ(caps->cursorAddressing, c.addressing) << c.term;
        EXPECT_EQ(caps->backgroundColourErase, c.erase) << c.term;
        EXPECT_EQ(caps->shapes, c.shapes) << c.term;
        EXPECT_EQ(caps->shapeReset, c.shapeReset) << c.term;
        EXPECT_EQ(caps->cursorNormal, c.cursorNormal) << c.term;
        EXPECT_EQ(caps->autowrapOff, c.autowrapOff) << c.term;
    }
    EXPECT_FALSE(platform::terminfoCapabilities("no-such-terminal-here", {}));
    EXPECT_FALSE(platform::terminfoCapabilities(nullptr, {}));
}

TEST_F(TerminalOnPty, onlyThisTerminalIsTheConsole) {
    // A duplicate has another number but refers to the same terminal, so a comparison of
    // descriptor numbers would not do.
    const int same = dup(terminal->fd());
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    testing_pty::PtyPair other;
    EXPECT_TRUE(platform::isSameTerminal(terminal->fd(), same));
    EXPECT_FALSE(platform::isSameTerminal(terminal->fd(), pipeEnds[0]));
    EXPECT_FALSE(platform::isSameTerminal(terminal->fd(), other.slave));
    EXPECT_FALSE(platform::isSameTerminal(terminal->fd(), pty.master));

    platform::PosixHost host(terminal->fd(), same, pipeEnds[1]);
    EXPECT_FALSE(host.redirection().input);
    EXPECT_TRUE(host.redirection().output);
    // Without a console descriptor both streams count as redirected, even though they are a
    // terminal.
    platform::PosixHost alone(-1, same, same);
    EXPECT_TRUE(alone.redirection().input);
    EXPECT_TRUE(alone.redirection().output);
    close(same);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST(PosixHostTest, readsInputByteByByteToItsEnd) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "12\r\xff", 4), 4);
    // The reader sees the end of input only once the write end is closed.
    close(ends[1]);
    platform::PosixHost host(-1, ends[0], 1);
    // The byte 0xFF must arrive as 255, distinct from the -1 that marks the end, and the end must
    // be reported again on a further read.
    for (int expected : {int{'1'}, int{'2'}, int{'\r'}, 0xFF, -1, -1})
        EXPECT_EQ(support::readInputByte(host), expected);
    close(ends[0]);
}

TEST(PosixHostTest, writesWholeAndIgnoresFailures) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    platform::PosixHost host(-1, 0, ends[1]);
    // The length is given because the text contains a zero byte, which would otherwise cut it to
    // one character.
    host.writeOutput(std::string_view("a\0b\r\n", 5));
    platform::writeGatheredOutput();  // a pipe gathers the bytes
    char got[8] = {};
    ASSERT_EQ(read(ends[0], got, sizeof got), 5);
    EXPECT_EQ(std::string_view(got, 5), std::string_view("a\0b\r\n", 5));

    // A reader gone and a full disk: the bytes are dropped and nothing else happens.
    const auto previous = signal(SIGPIPE, SIG_IGN);
    close(ends[0]);
    host.writeOutput("lost");
    // The write fails here, not in writeOutput, which only gathered the bytes. SIGPIPE has to be
    // ignored until this is done, or it would end the test process.
    platform::writeGatheredOutput();
    signal(SIGPIPE, previous);
    close(ends[1]);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    // Where the system has no /dev/full this part is left out.
    if (full >= 0) {
        platform::PosixHost(-1, 0, full).writeOutput("lost");
        close(full);
    }
}

// Whoever answers through a pipe sees the prompt before the run waits for the answer, and a look
// that does not wait writes nothing.
TEST(PosixHostTest, aWaitWritesWhatWasGatheredFirstAndALookDoesNot) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    {
        platform::PosixHost host(-1, 0, ends[1]);
        host.writeOutput("prompt");
        // Polls directly with no timeout, so that the check itself cannot cause the gathered bytes
        // to be written.
        const auto readable = [&] {
            pollfd watched{ends[0], POLLIN, 0};
            return poll(&watched, 1, 0) == 1;
        };
        // A timeout of 0 is only a look, so the prompt stays in memory; the 1 ms wait below sends
        // it before waiting.
        platform::waitForInput(nullptr, 0, 0);
        EXPECT_FALSE(readable());
        platform::waitForInput(nullptr, 0, 1);
        EXPECT_TRUE(readable());
        char got[8] = {};
        // Reading all 6 bytes empties the pipe, so what is readable later can only come from the
        // pause.
        EXPECT_EQ(read(ends[0], got, sizeof got), 6);
        host.writeOutput("again");
        platform::sleepFor(1);
        EXPECT_TRUE(readable());
    }
    close(ends[0]);
    close(ends[1]);
}

TEST(PosixHostTest, environment) {
    // The spaces must survive, and a variable that is not set must give no value rather than an
    // empty one.
    setenv("GEOTIME_TEST_VALUE", " x ", 1);
    platform::PosixHost host(-1);
    EXPECT_EQ(host.environment("GEOTIME_TEST_VALUE"), " x ");
    unsetenv("GEOTIME_TEST_VALUE");
    EXPECT_EQ(host.environment("GEOTIME_TEST_VALUE"), std::nullopt);
}

}  // namespace
