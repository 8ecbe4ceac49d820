// The screen in tmux when the window is resized: drawn again at once, fitted to the new size,
// and whole again once the window grows back; the modes as found after the end.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tmux_harness.h"

namespace {

using tmux_harness::Tmux;
using namespace std::chrono_literals;

const std::string program = GEOTIME_PROGRAM;
// The screen of the standard run (tests/data/screens).
const expected_screen::Screen standard = expected_screen::load("standard");
const std::string title = standard.row(5);
const std::string degreesPrompt = standard.prompt(10);
const std::string endPrompt = "Hit any key to return to system";

class TmuxScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tmux_harness::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    }
};

std::string clippedTo(const std::string& text, int columns) {
    return text.substr(0, static_cast<std::size_t>(columns));
}

// A resize at each kind of prompt, to sizes that cut rows and columns off, down to one cell.
TEST_F(TmuxScreenTest, aResizeAtAnyPromptLosesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;  // to reach the prompt
        std::string waitFor;
        std::vector<std::pair<int, int>> sizes;  // columns, rows, one after the other
        std::vector<std::string> whileSmall;     // typed at the last size
        std::pair<int, int> cursorThen;          // where the cursor then shows, clipped
        std::vector<std::string> finish;         // at the prompt, once the window is whole again
        int status;
        // Then, before the finish; none: the whole screen of the standard run.
        std::vector<std::pair<int, std::string>> rows;
    };
    const std::vector<Case> cases = {
        {"first prompt, 80x15, answered while small",
         {},
         degreesPrompt,
         {{80, 15}},
         {"15", "Enter", "0", "Enter", "0", "Enter"},
         {15, 48},
         {"Enter"},
         0,
         {}},
        {"second prompt, 40 columns",
         {"15", "Enter"},
         "Minuti ....",
         {{40, 25}},
         {"0", "Enter"},
         {12, 23},
         {"0", "Enter", "Enter"},
         0,
         {{5, title}, {10, degreesPrompt + " 15"}}},
        {"closing prompt, many sizes down to 1x1",
         {"15", "Enter", "0", "Enter", "0", "Enter"},
         "finish",
         {{60, 20}, {20, 5}, {1, 1}, {3, 2}, {1, 1}, {79, 24}, {10, 3}},
         {},
         {3, 10},
         {"Enter"},
         0,
         {}},
        {"end prompt after a break, 30x8",
         {"12", "C-c"},
         endPrompt,
         {{30, 8}},
         {},
         {8, 30},
         {"x"},
         130,
         {{10, degreesPrompt + " 12*Break*"}, {11, endPrompt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux t;
        const auto found = t.modes();
        const auto pid = t.runRecordedUntil(program, degreesPrompt);
        ASSERT_TRUE(pid) << t.capture();
        if (!c.keys.empty()) t.sendKeys(c.keys);
        ASSERT_TRUE(t.waitForText(c.waitFor)) << t.capture();
        ASSERT_TRUE(Tmux::waitUntilWaitingForInput(*pid));
        for (const auto& [columns, rows] : c.sizes) t.resize(columns, rows);
        const int columns = c.sizes.back().first;
        const int rows = c.sizes.back().second;
        // Drawn again without a key: the title where it belongs, clipped.
        if (rows >= 5) {
            EXPECT_TRUE(Tmux::waitUntil([&] { return t.row(5) == clippedTo(title, columns); }))
                << t.capture();
        }
        if (!c.whileSmall.empty()) t.sendKeys(c.whileSmall);
        EXPECT_TRUE(Tmux::waitUntil([&] { return t.cursor() == c.cursorThen; }))
            << t.cursor().first << "," << t.cursor().second << "\n"
            << t.capture();
        t.resize(80, 25);
        if (c.rows.empty()) {
            std::string differences;
            EXPECT_TRUE(Tmux::waitUntil(
                [&] {
                    differences = expected_screen::differences(standard, t.shown(false));
                    return differences.empty();
                },
                5000ms))
                << differences << t.capture();
        }
        for (const auto& shown : c.rows) {
            EXPECT_TRUE(Tmux::waitUntil([&] { return t.row(shown.first) == shown.second; }, 5000ms))
                << "row " << shown.first << "\n"
                << t.capture();
        }
        ASSERT_TRUE(Tmux::waitUntilWaitingForInput(*pid));
        t.sendKeys(c.finish);
        EXPECT_EQ(t.recordedStatus(), c.status) << t.capture();
        ASSERT_TRUE(t.waitForPrompt()) << t.capture();
        EXPECT_EQ(t.modes(), found);
        EXPECT_TRUE(t.sttyUnchanged());
    }
}

}  // namespace

namespace {

// Under each common TERM inside tmux (which answers none of the questions about the modes): the
// entry's reset strings put tmux's modes back as they were, and nothing of the questions shows.
TEST_F(TmuxScreenTest, everyCommonTermGetsTheModesBack) {
    for (const char* term : {"tmux-256color", "xterm-256color", "screen", "linux", "vt100"}) {
        SCOPED_TRACE(term);
        tmux_harness::Options options;
        options.environment = {std::string("TERM=") + term, "LANG=C.UTF-8"};
        Tmux t(options);
        const auto found = t.modes();
        const auto pid = t.runRecordedUntil(program, degreesPrompt);
        ASSERT_TRUE(pid) << t.capture();
        ASSERT_TRUE(Tmux::waitUntilWaitingForInput(*pid));
        for (int row = 1; row <= 4; ++row) EXPECT_EQ(t.row(row), "") << row;
        t.sendKeys({"15", "Enter", "0", "Enter", "0", "Enter"});
        ASSERT_TRUE(t.waitForText("finish"));
        ASSERT_TRUE(Tmux::waitUntilWaitingForInput(*pid));
        t.sendKeys({"Enter"});
        EXPECT_EQ(t.recordedStatus(), 0) << t.capture();
        ASSERT_TRUE(t.waitForPrompt()) << t.capture();
        EXPECT_EQ(t.modes(), found);
        EXPECT_TRUE(t.sttyUnchanged());
        // The screen down to the shell's prompt, on the row below it.
        EXPECT_EQ(expected_screen::differences(standard, t.shown(false), standard.cursorRow - 1),
                  "");
        EXPECT_EQ(t.cursor(), std::make_pair(standard.cursorRow, 3));
    }
}

}  // namespace
