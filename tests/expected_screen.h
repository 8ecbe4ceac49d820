#pragma once
// The expected screens of tests/data/screens: one file per run of the dialogue, read by every
// test that checks a whole screen (the in-memory display, the pseudo-terminal, tmux, the Windows
// console; the page through tests/web/expected_screen.js) and written again by
// scripts/update-golden.sh. Standard C++ only, header-only, so that the cross-built Windows driver
// reads the same files.
//
// A file, line by line:
//   # ...                 a comment, kept when the file is written again
//   size 80x25            columns and rows
//   type 15               a line typed at a prompt and ended with Enter, in order; "type" alone is
//                         an Enter on its own (the closing prompt's); a file that types nothing
//                         is the screen of the first prompt, the dialogue waiting for its first key
//   |text                 one line per row, from the top: the row's characters, trailing blanks
//                         dropped
//   5: 0E*48 07*32        a row's attributes (PC attribute bytes in hexadecimal) as runs of
//                         attribute*count across all columns; a row not listed is 07 throughout
//   cursor 21,1           where the cursor is left, row and column from 1

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace expected_screen {

inline constexpr std::uint8_t plainAttribute = 0x07;  // light grey on black

struct Screen {
    std::vector<std::string> comments;  // without their "# "
    int columns = 80;
    int rows = 25;
    std::vector<std::string> typed;                     // each line as typed, without its Enter
    std::vector<std::string> text;                      // rows 1..rows, trailing blanks dropped
    std::vector<std::vector<std::uint8_t>> attributes;  // rows 1..rows, columns 1..columns
    int cursorRow = 1;
    int cursorColumn = 1;

    // A blank screen of this size in the plain attribute.
    static Screen blank(int columns, int rows) {
        Screen s;
        s.columns = columns;
        s.rows = rows;
        s.text.assign(static_cast<std::size_t>(rows), "");
        s.attributes.assign(
            static_cast<std::size_t>(rows),
            std::vector<std::uint8_t>(static_cast<std::size_t>(columns), plainAttribute));
        return s;
    }

    // Row r (from 1), trailing blanks dropped; "" below the last row.
    std::string row(int r) const {
        return r >= 1 && r <= rows ? text[static_cast<std::size_t>(r - 1)] : std::string();
    }
    std::uint8_t attribute(int r, int c) const {
        if (r < 1 || r > rows || c < 1 || c > columns) return plainAttribute;
        return attributes[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
    }
    // A prompt's row without the answer typed after it: its text up to the last blank.
    std::string prompt(int r) const {
        const std::string text = row(r);
        return text.substr(0, text.rfind(' '));
    }
    // The typed lines, each followed by enter: the keys of the whole run.
    std::string keys() const {
        std::string out;
        for (const std::string& line : typed) out.append(line).append(1, '\r');
        return out;
    }
};

// A row's attributes as runs: " 0E*48 07*32".
inline std::string runsOf(const std::vector<std::uint8_t>& attributes) {
    std::string out;
    for (std::size_t c = 0; c < attributes.size();) {
        std::size_t n = 1;
        while (c + n < attributes.size() && attributes[c + n] == attributes[c]) ++n;
        char run[24];
        std::snprintf(run, sizeof run, " %02X*%zu", static_cast<unsigned>(attributes[c]), n);
        out += run;
        c += n;
    }
    return out;
}

// The file's text; a screen read from a file is written back byte for byte.
inline std::string format(const Screen& s) {
    std::ostringstream out;
    for (const std::string& comment : s.comments) {
        out << (comment.empty() ? "#" : "# " + comment) << '\n';
    }
    out << "size " << s.columns << 'x' << s.rows << '\n';
    for (const std::string& line : s.typed) out << (line.empty() ? "type" : "type " + line) << '\n';
    for (int r = 1; r <= s.rows; ++r) out << '|' << s.row(r) << '\n';
    const std::vector<std::uint8_t> plainRow(static_cast<std::size_t>(s.columns), plainAttribute);
    for (int r = 1; r <= s.rows; ++r) {
        const auto& attributes = s.attributes[static_cast<std::size_t>(r - 1)];
        if (attributes != plainRow) out << r << ':' << runsOf(attributes) << '\n';
    }
    out << "cursor " << s.cursorRow << ',' << s.cursorColumn << '\n';
    return out.str();
}

// Reads a file's text; a line that fits none of the forms, or rows that do not add up, throws
// std::runtime_error naming the line.
inline Screen parse(std::string_view file, const std::string& name = "screen") {
    Screen s;
    std::vector<std::string> rowTexts;
    std::vector<std::pair<int, std::string>> runLines;
    bool sized = false;
    std::istringstream lines{std::string(file)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto fail = [&](const char* why) {
            throw std::runtime_error(name + " line " + std::to_string(number) + ": " + why);
        };
        if (line.rfind('#', 0) == 0) {
            s.comments.push_back(line.substr(line.rfind("# ", 0) == 0 ? 2 : 1));
        } else if (line.rfind("size ", 0) == 0) {
            if (std::sscanf(line.c_str(), "size %dx%d", &s.columns, &s.rows) != 2 ||
                s.columns < 1 || s.rows < 1) {
                fail("not a size");
            }
            sized = true;
        } else if (line == "type" || line.rfind("type ", 0) == 0) {
            s.typed.push_back(line.size() > 5 ? line.substr(5) : "");
        } else if (line.rfind('|', 0) == 0) {
            rowTexts.push_back(line.substr(1));
        } else if (line.rfind("cursor ", 0) == 0) {
            if (std::sscanf(line.c_str(), "cursor %d,%d", &s.cursorRow, &s.cursorColumn) != 2) {
                fail("not a cursor");
            }
        } else if (const auto colon = line.find(':'); colon != std::string::npos) {
            int r = 0;
            if (std::sscanf(line.c_str(), "%d:", &r) != 1) fail("not a row's attributes");
            runLines.emplace_back(r, line.substr(colon + 1));
        } else if (!line.empty()) {
            fail("not a line of a screen");
        }
    }
    if (!sized) throw std::runtime_error(name + ": no size");
    // A file not written yet (its size and typed lines alone) reads as a blank screen.
    if (rowTexts.empty()) rowTexts.assign(static_cast<std::size_t>(s.rows), "");
    if (static_cast<int>(rowTexts.size()) != s.rows) {
        throw std::runtime_error(name + ": " + std::to_string(rowTexts.size()) + " rows, not " +
                                 std::to_string(s.rows));
    }
    Screen blank = Screen::blank(s.columns, s.rows);
    s.text = std::move(rowTexts);
    s.attributes = std::move(blank.attributes);
    for (const auto& [r, runs] : runLines) {
        if (r < 1 || r > s.rows) throw std::runtime_error(name + ": no row " + std::to_string(r));
        auto& row = s.attributes[static_cast<std::size_t>(r - 1)];
        std::istringstream items(runs);
        std::size_t column = 0;
        for (std::string item; items >> item;) {
            unsigned attribute = 0;
            int count = 0;
            if (std::sscanf(item.c_str(), "%2X*%d", &attribute, &count) != 2 || count < 1 ||
                column + static_cast<std::size_t>(count) > row.size()) {
                throw std::runtime_error(name + ": row " + std::to_string(r) + ": bad run " + item);
            }
            for (int i = 0; i < count; ++i) row[column++] = static_cast<std::uint8_t>(attribute);
        }
        if (column != row.size()) {
            throw std::runtime_error(name + ": row " + std::to_string(r) + ": runs of " +
                                     std::to_string(column) + " columns");
        }
    }
    return s;
}

// The file folder/name.txt.
inline Screen load(const std::string& folder, const std::string& name) {
    std::ifstream in(folder + "/" + name + ".txt", std::ios::binary);
    if (!in) throw std::runtime_error("no screen file " + folder + "/" + name + ".txt");
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), name);
}

#ifdef GEOTIME_SOURCE_DIR
inline const std::string folder = GEOTIME_SOURCE_DIR "/tests/data/screens";

inline Screen load(const std::string& name) {
    return load(folder, name);
}
#endif

// What a host shows, as far as it can tell: its rows of text, and where it knows them the
// attribute of each cell and the cursor.
struct Shown {
    int rows = 0;
    std::function<std::string(int)> row;  // trailing blanks dropped
    // The PC attribute of a cell, -1 for a colour that no attribute gives; empty where the host
    // shows no colours.
    std::function<int(int, int)> attribute;
    // Whether a blank shows only its background: its foreground is then not compared.
    bool blanksShowBackgroundOnly = false;
    std::optional<std::pair<int, int>> cursor;
};

// How what is shown differs from the expected screen, one line per difference; empty when it
// does not. Rows past the last that both have must be blank. throughRow, when not 0, compares
// rows 1..throughRow only (a shell's prompt below the screen).
inline std::string differences(const Screen& expected, const Shown& shown, int throughRow = 0) {
    std::string out;
    const int last = throughRow ? throughRow : std::max(expected.rows, shown.rows);
    for (int r = 1; r <= last; ++r) {
        const std::string want = expected.row(r);
        const std::string seen = r <= shown.rows ? shown.row(r) : std::string();
        if (seen != want) {
            out += "row " + std::to_string(r) + ": '" + seen + "', expected '" + want + "'\n";
        }
        if (!shown.attribute || r > shown.rows) continue;
        int wrong = 0;
        std::string first;
        for (int c = 1; c <= expected.columns; ++c) {
            const int wanted = expected.attribute(r, c);
            const int got = shown.attribute(r, c);
            const bool blank =
                c > static_cast<int>(seen.size()) || seen[static_cast<std::size_t>(c - 1)] == ' ';
            const int mask = blank && shown.blanksShowBackgroundOnly ? 0xF0 : 0xFF;
            if (got >= 0 && (got & mask) == (wanted & mask)) continue;
            if (wrong++ == 0) {
                char text[64];
                std::snprintf(text, sizeof text, "column %d: attribute %02X, expected %02X", c,
                              static_cast<unsigned>(got & 0xFF), static_cast<unsigned>(wanted));
                first = got >= 0 ? text : "column " + std::to_string(c) + ": not a PC colour";
            }
        }
        if (wrong) {
            out += "row " + std::to_string(r) + " " + first + " (" + std::to_string(wrong) +
                   " cells)\n";
        }
    }
    if (shown.cursor &&
        *shown.cursor != std::make_pair(expected.cursorRow, expected.cursorColumn)) {
        out += "cursor " + std::to_string(shown.cursor->first) + "," +
               std::to_string(shown.cursor->second) + ", expected " +
               std::to_string(expected.cursorRow) + "," + std::to_string(expected.cursorColumn) +
               "\n";
    }
    return out;
}

}  // namespace expected_screen
