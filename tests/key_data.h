#pragma once
// The key sequences that terminals send, as tests/data/keys.tsv records them, and the PC key
// that each row's name stands for.

#include <gtest/gtest.h>

#include "tsv_rows.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace key_data {

using platform::KeyPress;
namespace pc = platform::pc;

inline constexpr KeyPress typed(std::uint8_t c) {
    return KeyPress::typed(c);
}
inline constexpr KeyPress ext(std::uint8_t code) {
    return KeyPress::extendedKey(code);
}

// The keys without a character by the names of the data, with their codes alone and with
// Shift, Ctrl and Alt.
struct NamedKey {
    std::string_view name;
    pc::ModifiedKey codes;
};

inline const std::vector<NamedKey>& namedKeys() {
    static const std::vector<NamedKey> keys = [] {
        std::vector<NamedKey> named = {
            {"Up", pc::cursorUp},       {"Down", pc::cursorDown},  {"Left", pc::cursorLeft},
            {"Right", pc::cursorRight}, {"Home", pc::homeKey},     {"End", pc::endKey},
            {"PgUp", pc::pageUpKey},    {"PgDn", pc::pageDownKey}, {"Ins", pc::insertKey},
            {"Del", pc::delKey},
        };
        static const std::string names[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                            "F7", "F8", "F9", "F10", "F11", "F12"};
        for (int n = 1; n <= 12; ++n) named.push_back({names[n - 1], pc::functionKey(n)});
        return named;
    }();
    return keys;
}

inline const std::map<std::string_view, KeyPress>& singleKeys() {
    static const std::map<std::string_view, KeyPress> keys = {
        {"Backspace", typed(pc::backspaceCharacter)},
        {"Tab", typed(pc::tabCharacter)},
        {"Enter", typed(pc::enterCharacter)},
        {"KP-Enter", typed(pc::enterCharacter)},
        {"Esc", typed(pc::escCharacter)},
        {"Space", typed(' ')},
        {"KP-5", typed('5')},
        {"KP-Plus", typed('+')},
        {"Shift-Tab", ext(pc::backTab)},
        {"Ctrl-2", ext(pc::ctrl2)},
        {"Ctrl-Space", ext(pc::ctrl2)},
        {"Ctrl-6", typed(30)},
        {"Ctrl-minus", typed(31)},
        {"Ctrl-\\", typed(28)},
        {"Ctrl-]", typed(29)},
        {"Alt-1", ext(pc::alt1)},
        {"Alt-=", ext(pc::altEquals)},
        {"Alt-Backspace", ext(pc::altBackspace)},
        {"Alt-Enter", ext(pc::altEnter)},
        {"e-acute (UTF-8 literal)", typed(130)},
        {"box-drawing U+2550 (literal)", typed(205)},
    };
    return keys;
}

// The PC's scan codes of the letter keys, row by row.
inline std::uint8_t letterScanCode(char letter) {
    for (auto [row, first] : {std::pair{std::string_view("QWERTYUIOP"), pc::altQ},
                              std::pair{std::string_view("ASDFGHJKL"), pc::altA},
                              std::pair{std::string_view("ZXCVBNM"), pc::altZ}}) {
        if (const auto at = row.find(letter); at != std::string_view::npos) {
            return static_cast<std::uint8_t>(first + static_cast<int>(at));
        }
    }
    ADD_FAILURE() << "no letter " << letter;
    return 0;
}

// The modifiers at the front of a name ("Ctrl-Shift-F3"), taken off it.
struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
};
inline Modifiers takeModifiers(std::string_view& name) {
    Modifiers held;
    for (;;) {
        if (name.starts_with("Shift-")) {
            held.shift = true;
            name.remove_prefix(6);
        } else if (name.starts_with("Ctrl-")) {
            held.ctrl = true;
            name.remove_prefix(5);
        } else if (name.starts_with("Alt-")) {
            held.alt = true;
            name.remove_prefix(4);
        } else {
            return held;
        }
    }
}

inline std::optional<KeyPress> pcKeyNamed(std::string_view name) {
    if (const auto single = singleKeys().find(name); single != singleKeys().end()) {
        return single->second;
    }
    const Modifiers held = takeModifiers(name);
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        if (held.alt) return ext(letterScanCode(name[0]));  // Alt-Shift-A is Alt-A
        if (held.ctrl && !held.shift) return typed(static_cast<std::uint8_t>(name[0] - 'A' + 1));
        return std::nullopt;
    }
    for (const NamedKey& key : namedKeys()) {
        if (key.name != name) continue;
        // The PC ranks Alt over Ctrl over Shift.
        const pc::ModifiedKey& c = key.codes;
        return ext(held.alt ? c.alt : held.ctrl ? c.ctrl : held.shift ? c.shift : c.plain);
    }
    return std::nullopt;
}

// Byte strings that mean different keys on different terminals, and the key decoded.
inline const std::map<std::string, std::string_view>& collisionDecisions() {
    static const std::map<std::string, std::string_view> decisions = {
        // tmux sends keypad Enter as LF outside keypad-transmit mode, which the program turns on;
        // LF stays Ctrl-J.
        {"0a", "Ctrl-J"},
        // PuTTY flips the cursor-key mode with Ctrl: its Ctrl-Left in normal mode is everybody's
        // Left in application mode (the mode of the run), where PuTTY's Ctrl-Left is CSI D.
        {"1b4f43", "Right"},
        {"1b4f44", "Left"},
        // st has no Ctrl-Home of its own: it sends Home.
        {"1b5b317e", "Home"},
        {"1b5b48", "Home"},
        // VT220-style Shift-F1 and Shift-F2 are F11 and F12: both do nothing.
        {"1b5b32337e", "F11"},
        {"1b5b32347e", "F12"},
    };
    return decisions;
}

struct DataRow {
    std::string terminal, pcKey, hex, mode;
    std::vector<std::uint8_t> bytes;
};

inline std::vector<DataRow> readKeyData() {
    std::vector<DataRow> rows;
    // terminal, pc_key, capname, bytes_hex, mode, note
    for (const auto& fields : readTsvRows("keys.tsv", 5)) {
        DataRow row{fields[0], fields[1], fields[3], fields[4], {}};
        for (std::size_t i = 0; i + 1 < row.hex.size(); i += 2) {
            row.bytes.push_back(
                static_cast<std::uint8_t>(std::stoi(row.hex.substr(i, 2), nullptr, 16)));
        }
        rows.push_back(row);
    }
    return rows;
}

// The name of the key that the program takes the row's bytes for.
inline std::string_view decidedName(const DataRow& row) {
    const auto decided = collisionDecisions().find(row.hex);
    return decided != collisionDecisions().end() ? decided->second : std::string_view(row.pcKey);
}

inline std::optional<KeyPress> expectedKey(const DataRow& row) {
    return pcKeyNamed(decidedName(row));
}

}  // namespace key_data
