// Runs the native program in a pseudo-terminal (rendered by libvterm, as in the pty tests), types
// the steps of a script into it and prints what the terminal shows, for the page test to compare
// with the page cell by cell.
//   native_screen PROGRAM < script
// Script lines: "columns N", "env NAME=VALUE", "type HEX" (one step: the bytes, then the output
// is rendered until it has been quiet for a while), "finish" (waits for the end of the run).
// Output: "step running|ended" after each step, then "cell ROW COLUMN FG BG HEXTEXT" for every
// cell (colours as text palette numbers), "cursor ROW COLUMN VISIBLE SHAPE" and "status N".

#include <cstdio>
#include <iostream>
#include <string>

#include "pty_harness.h"

namespace {

using namespace std::chrono_literals;

// ANSI colour index to the text palette's number (0 black, 1 blue, ... 14 yellow, 15 white).
constexpr int paletteNumber[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

int palette(int colour, int defaultNumber) {
    if (colour < 0) return defaultNumber;
    return colour < 16 ? paletteNumber[colour] : -1;
}

std::string hex(std::string_view bytes) {
    std::string out;
    char two[3];
    for (const char c : bytes) {
        std::snprintf(two, sizeof two, "%02x",
                      static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += two;
    }
    return out;
}

std::string unhex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: native_screen PROGRAM < script\n";
        return 2;
    }
    pty_harness::Options options;
    std::string line;
    std::unique_ptr<pty_harness::Session> session;
    auto started = [&]() -> pty_harness::Session& {
        if (!session) {
            session = pty_harness::Session::run(argv[1], options);
            session->settle(300ms);
        }
        return *session;
    };
    std::optional<int> status;
    while (std::getline(std::cin, line)) {
        const auto space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (word == "columns") {
            options.columns = std::stoi(rest);
        } else if (word == "env") {
            options.environment.push_back(rest);
        } else if (word == "type") {
            pty_harness::Session& s = started();
            s.type(unhex(rest));
            s.settle(200ms);
            status = s.exitCode(0ms);
            std::cout << "step " << (status ? "ended" : "running") << "\n";
        } else if (word == "finish") {
            status = started().exitCode(3000ms);
        }
    }
    pty_harness::Session& s = started();
    for (int r = 1; r <= options.rows; ++r) {
        for (int c = 1; c <= options.columns; ++c) {
            const pty_harness::Cell cell = s.cell(r, c);
            std::cout << "cell " << r << ' ' << c << ' ' << palette(cell.foreground, 7) << ' '
                      << palette(cell.background, 0) << ' ' << hex(cell.text) << "\n";
        }
    }
    const auto [row, column] = s.cursor();
    std::cout << "cursor " << row << ' ' << column << ' ' << (s.cursorVisible() ? 1 : 0) << ' '
              << (s.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE ? "underline" : "block")
              << "\n";
    std::cout << "status " << (status ? *status : -1) << "\n";
    return 0;
}
