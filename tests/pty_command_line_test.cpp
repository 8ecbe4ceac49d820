// The command line at a real terminal: an answer or a refusal is its text and nothing else; the
// terminal's screen, modes and cursor are left as they were, and the dialogue does not start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/program.h"
#include "pty_harness.h"
#include "runtime/command_line.h"

namespace {

using pty_harness::Session;

const std::string program = GEOTIME_PROGRAM;

// The text as the terminal receives it: its output processing turns LF into CR LF.
std::string atTheTerminal(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::unique_ptr<Session> runWith(const std::vector<std::string>& arguments) {
    return Session::fork([&arguments] {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        return 127;
    });
}

TEST(PtyCommandLine, answersAndRefusalsLeaveTheTerminalAlone) {
    const std::string refusal = "geotime1: unknown option '--frobnicate'\nTry 'geotime1 --help'.\n";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string text;
    };
    const Case cases[] = {
        {{"--frobnicate"}, 2, refusal},
        {{"--hepl"}, 2, "geotime1: unknown option '--hepl'\nTry 'geotime1 --help'.\n"},
        {{"stray"}, 2, "geotime1: unexpected argument 'stray'\nTry 'geotime1 --help'.\n"},
        {{"-h"}, 0, runtime::usageText(platform::posixProgram().usage)},
        {{"--version"}, 0, "geotime1 " + std::string(GEOTIME_VERSION) + "\n"},
    };
    for (const Case& c : cases) {
        const std::string name = c.arguments.front();
        auto s = runWith(c.arguments);
        EXPECT_EQ(s->exitCode(), c.status) << name;
        EXPECT_EQ(s->output(), atTheTerminal(c.text)) << name;
        EXPECT_TRUE(pty_harness::sameModes(s->modes(), s->modesAtStart())) << name;
        EXPECT_TRUE(s->cursorVisible()) << name;
    }
}

}  // namespace
