// The README's picture of the screen is what the screen tool draws today.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "expected_screen.h"
#include "temp_file.h"

namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

// Runs the screen tool on the program (with --icon: the icon); its exit status, -1 when it did
// not end normally.
int drawScreen(const std::string& output, bool icon = false) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (icon) {
            execl(GEOTIME_SCREEN_SVG, GEOTIME_SCREEN_SVG, "--icon", GEOTIME_PROGRAM, output.c_str(),
                  nullptr);
        } else {
            execl(GEOTIME_SCREEN_SVG, GEOTIME_SCREEN_SVG, GEOTIME_PROGRAM, output.c_str(), nullptr);
        }
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PtyScreenSvgTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = makeTemporaryFile("geotime1-screen");
        ASSERT_FALSE(file.empty());
        ASSERT_EQ(drawScreen(file), 0);
        svg = contentsOf(file);
    }
    void TearDown() override {
        if (!file.empty()) unlink(file.c_str());
    }
    std::string file;
    std::string svg;
};

TEST_F(PtyScreenSvgTest, committedPictureIsTheScreenOfToday) {
    EXPECT_TRUE(svg == contentsOf(GEOTIME_SOURCE_DIR "/doc/screen.svg"))
        << "doc/screen.svg differs from the program's screen: run `make screenshot`. Now:\n"
        << svg;
}

TEST_F(PtyScreenSvgTest, committedIconIsDrawnFromTheScreenOfToday) {
    ASSERT_EQ(drawScreen(file, true), 0);
    const std::string icon = contentsOf(file);
    EXPECT_TRUE(icon == contentsOf(GEOTIME_SOURCE_DIR "/doc/icon.svg"))
        << "doc/icon.svg differs from the program's screen: run `make screenshot`. Now:\n"
        << icon;
    // The result line's first word, in yellow, and the underline cursor after the end prompt.
    EXPECT_NE(icon.find(R"(<rect x="100" y="324" width="20" height="12" fill="#FFFF55"/>)"),
              std::string::npos);
    EXPECT_NE(icon.find(R"(<rect x="470" y="397" width="10" height="3" fill="#AAAAAA"/>)"),
              std::string::npos);
}

TEST_F(PtyScreenSvgTest, showsTheColoursTheProgramChoseAndTheCursor) {
    // The tool's run is the one of this expected screen (tests/data/screens).
    const std::string row = expected_screen::load("fraction_of_a_second").row(17);
    const std::string resultLine = row.substr(row.find_first_not_of(' '));
    // Yellow (PC 14, sent as bright ANSI yellow) and light grey, not their red-blue swaps.
    const std::string cases[] = {
        R"(fill="#FFFF55" xml:space="preserve">CONVERSIONE LONGITUDINE DA GRADI A ORE</text>)",
        R"(fill="#AAAAAA" xml:space="preserve">VALORE IN GRADI, MINUTI e SECONDI D'ARCO</text>)",
        R"(fill="#FFFF55" xml:space="preserve">Gradi ..... 359</text>)",
        R"(fill="#FFFF55" xml:space="preserve">)" + resultLine + "</text>",
        R"(fill="#AAAAAA" xml:space="preserve">press ENTER to finish</text>)",
        // The underline cursor after the closing prompt: row 20, column 48.
        R"(<rect x="480" y="407" width="10" height="3" fill="#AAAAAA"/>)",
    };
    for (const std::string& c : cases) EXPECT_NE(svg.find(c), std::string::npos) << c;
}

}  // namespace
