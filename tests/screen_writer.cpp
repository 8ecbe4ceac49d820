// Writes every expected screen of a folder (tests/data/screens) again from the dialogue run on
// the in-memory display with the lines the file types; its comments, size and typed lines stay.
//
//   screen_writer FOLDER
//
// Run by scripts/update-golden.sh; prints the name of each file it changed.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue_screen.h"
#include "expected_screen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_writer FOLDER\n");
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    try {
        for (const auto& path : files) {
            std::ostringstream old;
            old << std::ifstream(path, std::ios::binary).rdbuf();
            const auto typed = expected_screen::parse(old.str(), path.stem().string());
            const std::string now = expected_screen::format(dialogue_screen::run(typed));
            if (now == old.str()) continue;
            std::ofstream(path, std::ios::binary) << now;
            std::printf("%s\n", path.filename().string().c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screen_writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
