// The program in tmux, a real terminal beside the emulator of the pseudo-terminal tests, started
// from an interactive shell as a user starts it: what only a real terminal shows (the modes
// tmux keeps after every kind of end, the terminal's own modes, the shell's job control).

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tmux_harness.h"

namespace {

using tmux_harness::Modes;
using tmux_harness::Options;
using tmux_harness::Tmux;
using namespace std::chrono_literals;

const std::string program = GEOTIME_PROGRAM;
const std::string degreesPrompt = "Gradi .....";
const std::string endPrompt = "Hit any key to return to system";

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
    const std::vector<Case> cases = {
        {"normal end", {"15", "Enter", "0", "Enter", "0", "Enter"}, "finish", {"Enter"}, 0, 0},
        {"break, then a key at the end prompt", {"12", "C-c"}, endPrompt, {"x"}, 0, 130},
        {"SIGTERM", {"12"}, degreesPrompt + " 12", {}, SIGTERM, 128 + SIGTERM},
        {"SIGHUP", {"12"}, degreesPrompt + " 12", {}, SIGHUP, 128 + SIGHUP},
        {"SIGQUIT", {"12"}, degreesPrompt + " 12", {}, SIGQUIT, 128 + SIGQUIT},
        {"SIGINT", {"12"}, degreesPrompt + " 12", {}, SIGINT, 128 + SIGINT},
        {"SIGTERM at the end prompt", {"C-c"}, endPrompt, {}, SIGTERM, 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux t;
        const Modes found = t.modes();
        t.command(t.recorded(program));
        const auto pid = t.recordedPid();
        ASSERT_TRUE(pid);
        ASSERT_TRUE(t.waitForText(degreesPrompt));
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

}  // namespace
