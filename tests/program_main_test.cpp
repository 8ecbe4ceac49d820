// The one main of every build, on a host of the test's own: the command line, the faults caught
// around the run, the screen or none, and the screen put back after a fault of the program.

#include "runtime/program_main.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "fakes/capture_host.h"
#include "fakes/memory_display.h"
#include "fakes/scripted_keyboard.h"
#include "runtime/command_line.h"
#include "runtime/support/run_state.h"

namespace {

// The calls of the fault hooks, in order: file scope, as the hooks are plain functions.
std::vector<std::string> faultCalls;

void catchFaults(std::string_view before, const std::uint16_t* offset, std::string_view after,
                 int status) {
    faultCalls.push_back("catch " + std::string(before) + "|" + (offset ? "offset" : "none") + "|" +
                         std::string(after) + "|" + std::to_string(status));
}

void releaseFaults() {
    faultCalls.push_back("release");
}

// A host that runs on a screen of memory, or without one; what it wrote as answers. File scope,
// as the host's parts are plain functions.
struct TestHost {
    bool screen = true;
    fakes::MemoryDisplay display;
    fakes::ScriptedKeyboard keyboard;
    fakes::CaptureHost streams;
    std::string answered;
    int runs = 0;
    int afterRuns = 0;
    int afterFaults = 0;
};
TestHost* current = nullptr;

void writeAnswer(std::string_view text, bool toError) {
    current->answered += (toError ? "err:" : "out:") + std::string(text);
}

int runOnTestHost(const runtime::ProgramRun& run) {
    TestHost& host = *current;
    ++host.runs;
    if (!host.screen) return run.withoutScreen(host.streams);
    return run.onScreen(host.display, host.keyboard, host.streams,
                        {[&host] { ++host.afterRuns; }, [&host] { ++host.afterFaults; }});
}

constexpr runtime::HostUsage testUsage = {"", "Ctrl-C", "Here."};

// The parts of the test host, catching the processor's faults or not.
runtime::ProgramHost parts(TestHost& host, bool catches = true) {
    current = &host;
    faultCalls.clear();
    if (!catches) return {testUsage, writeAnswer, runOnTestHost};
    return {testUsage, writeAnswer, runOnTestHost, {catchFaults, releaseFaults}};
}

// A module that ends the run at once, or throws what no end of the run takes.
runtime::StartupSeam ending(bool throws) {
    runtime::StartupSeam seam;
    seam.module = [throws](console::Console& console, runtime::RunState& run,
                           extended::ExtendedUnit&) {
        console.printString("module", true);
        if (throws) throw std::logic_error("a fault of the program");
        run.endProgram();
    };
    return seam;
}

TEST(ProgramMain, anAnsweredCommandLineRunsNothing) {
    struct Case {
        const char* name;
        std::vector<const char*> argv;
        int status;
        std::string answered;
    };
    const std::string usage = runtime::usageText(testUsage);
    const Case cases[] = {
        {"help", {"geotime1", "--help"}, 0, "out:" + usage + "err:"},
        {"refused",
         {"geotime1", "-x"},
         2,
         "out:err:geotime1: unknown option '-x'\nTry 'geotime1 --help'.\n"},
    };
    for (const Case& c : cases) {
        TestHost host;
        EXPECT_EQ(runtime::programMain(static_cast<int>(c.argv.size()), c.argv.data(), parts(host)),
                  c.status)
            << c.name;
        EXPECT_EQ(host.answered, c.answered) << c.name;
        EXPECT_EQ(host.runs, 0) << c.name;
        EXPECT_TRUE(faultCalls.empty()) << c.name;
    }
}

// From the start the fatal text only; the start-up takes the faults over with the report of the
// statement in progress, and they are given back at the end of the run and once more after it.
TEST(ProgramMain, theFaultsAreCaughtAroundTheRunOnEveryHostThatCatchesThem) {
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "on the screen" : "without one");
        TestHost host;
        host.screen = screen;
        host.streams.inputConsole = host.streams.outputConsole = screen;
        EXPECT_EQ(runtime::runProgram(parts(host), ending(false)), runtime::statusNormal);
        ASSERT_EQ(faultCalls.size(), 4u);
        EXPECT_EQ(faultCalls[0].rfind("catch ", 0), 0u);
        EXPECT_NE(faultCalls[0].find("|none||255"), std::string::npos) << faultCalls[0];
        EXPECT_NE(faultCalls[1].find("Division by zero"), std::string::npos) << faultCalls[1];
        EXPECT_NE(faultCalls[1].find("|offset|\r\n|1"), std::string::npos) << faultCalls[1];
        EXPECT_EQ(faultCalls[2], "release");
        EXPECT_EQ(faultCalls[3], "release");
        EXPECT_EQ(host.display.text(1).rfind("module", 0) == 0, screen);
        EXPECT_EQ(host.afterRuns, screen ? 1 : 0);
        EXPECT_EQ(host.streams.output.find("module") != std::string::npos, !screen);
    }
    TestHost host;
    EXPECT_EQ(runtime::runProgram(parts(host, false), ending(false)), runtime::statusNormal);
    EXPECT_TRUE(faultCalls.empty());
}

TEST(ProgramMain, aFaultOfTheProgramPutsTheScreenBackAndGoesOn) {
    TestHost host;
    EXPECT_THROW(runtime::runProgram(parts(host), ending(true)), std::logic_error);
    EXPECT_EQ(host.afterFaults, 1);
    EXPECT_EQ(host.afterRuns, 0);
}

}  // namespace
