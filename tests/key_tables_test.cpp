/*
 * Checks how key presses and redirected input bytes become results for the line editor. The first
 * tests send byte sequences, recorded from terminals or written here, through a KeyDecoder and
 * then translateKey. For the recorded ones, expectedResult works out the answer from the key's
 * name, using a table file first and then a few rules on modifiers. The remaining tests call the
 * translation functions directly over whole ranges of codes or short case tables.
 */
#include "console/key_tables.h"

#include <gtest/gtest.h>

#include "key_data.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/vt/key_decoder.h"

namespace console {
// For the messages of failed comparisons.
void PrintTo(KeyResult result, std::ostream* os) {
    // Indexed by the numeric value of the kind, so the order here has to follow the enumerators,
    // and a further kind needs its own entry or the index runs past the array.
    constexpr const char* kinds[] = {"nothing", "typed", "edit", "function key", "bell"};
    *os << kinds[static_cast<int>(result.kind)] << " " << int{result.value};
}
}  // namespace console

namespace {

using console::EditCode;
using console::KeyResult;
using platform::KeyPress;

KeyResult edit(EditCode code) {
    return KeyResult::edit(code);
}

// What the keys of tests/data/key_actions.tsv do in the line editor, by name.
std::map<std::string, KeyResult> readKeyActions() {
    // An edit name in the data that has no entry here fails the test: the lookup in readKeyActions
    // then falls through to its "no such action" branch.
    static const std::map<std::string_view, EditCode> edits = {
        {"wordLeft", EditCode::wordLeft},
        {"breakKey", EditCode::breakKey},
        {"eraseToEnd", EditCode::eraseToEnd},
        {"wordRight", EditCode::wordRight},
        {"backspace", EditCode::backspace},
        {"tab", EditCode::tab},
        {"lineFeed", EditCode::lineFeed},
        {"home", EditCode::home},
        {"enter", EditCode::enter},
        {"end", EditCode::end},
        {"insertToggle", EditCode::insertToggle},
        {"keyLineToggle", EditCode::keyLineToggle},
        {"eraseLine", EditCode::eraseLine},
        {"cursorRight", EditCode::cursorRight},
        {"cursorLeft", EditCode::cursorLeft},
        {"del", EditCode::del},
    };
    std::map<std::string, KeyResult> actions;
    for (const std::vector<std::string>& row : readTsvRows("key_actions.tsv", 2)) {
        // "edit home" splits into kind "edit" and value "home", while a bare "bell" leaves value
        // empty.
        std::istringstream words(row[1]);
        std::string kind, value;
        words >> kind >> value;
        // Called only where a number is expected, because std::stoi throws on an empty or
        // non-numeric value, which is what "nothing" would give it.
        const auto number = [&] { return static_cast<std::uint8_t>(std::stoi(value)); };
        KeyResult result = KeyResult::nothing();
        if (kind == "edit" && edits.contains(value)) {
            result = edit(edits.at(value));
        } else if (kind == "typed") {
            result = KeyResult::typed(number());
        } else if (kind == "bell") {
            result = value.empty() ? KeyResult::bell() : KeyResult::bell(number());
        } else if (kind != "nothing") {
            ADD_FAILURE() << "no such action: " << row[1];
        }
        // emplace keeps the first row if a key name occurs twice.
        actions.emplace(row[0], result);
    }
    return actions;
}

// What each key of the terminal data does in the line editor, by the names of the data.
KeyResult expectedResult(std::string_view name) {
    // Static, so the table is read once, on the first call, and shared by all later ones.
    static const std::map<std::string, KeyResult> plain = readKeyActions();
    // The full name goes first, so a row of the table wins over the general rules below, for
    // instance for a Ctrl-letter that edits instead of typing its control character.
    if (const auto found = plain.find(std::string(name)); found != plain.end()) {
        return found->second;
    }
    // The rules below treat name as the bare key without its modifier prefixes, so this has to
    // come after the lookup of the full name.
    const key_data::Modifiers held = key_data::takeModifiers(name);
    const bool letter = name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z';
    // Alt is tested before Ctrl, so a letter held with both rings. With Ctrl alone, A gives 1 and
    // Z gives 26.
    if (letter && held.alt) return KeyResult::bell();
    // The other Ctrl-letters type their control character.
    if (letter && held.ctrl) return KeyResult::typed(static_cast<std::uint8_t>(name[0] - 'A' + 1));
    // The length check keeps the letter F apart from function keys such as F10, whose digits give
    // 10.
    if (name.size() >= 2 && name[0] == 'F') {
        const int n = std::stoi(std::string(name.substr(1)));
        if (!held.shift && !held.ctrl && !held.alt) {
            return KeyResult::functionKey(static_cast<std::uint8_t>(n));
        }
        return KeyResult::bell();  // every function key with a modifier rings
    }
    // Alt with the cursor block does nothing, and so do Ctrl-Up, Ctrl-Down, Ctrl-Ins and
    // Ctrl-Del; Shift leaves the cursor block as it is and gives way to Ctrl (Ctrl-Shift-Left is
    // Ctrl-Left).
    if (held.alt) return KeyResult::nothing();
    if (held.ctrl) {
        // The name is rebuilt with Ctrl alone, which is how Shift drops out. A missing row means
        // the key does nothing and is not an error.
        const auto found = plain.find("Ctrl-" + std::string(name));
        return found != plain.end() ? found->second : KeyResult::nothing();
    }
    // Reached without modifiers or with Shift only, so Shift-Left finds the row of Left.
    if (const auto found = plain.find(std::string(name)); found != plain.end()) {
        return found->second;
    }
    ADD_FAILURE() << "no behaviour for the key " << name;
    return KeyResult::nothing();
}

// Feeds the bytes, then lets the Esc timeout pass; the one key they give.
KeyPress decodeOneKey(const std::vector<std::uint8_t>& bytes) {
    // A new decoder for each key, so that no half-read sequence carries over from the one before.
    platform::KeyDecoder decoder;
    std::vector<platform::TerminalInput> out;
    decoder.feed(bytes, out);
    decoder.pause(out);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. The fallback below then keeps out[0] from being read when nothing was
    // decoded.
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? KeyPress::breakKey() : out[0].key;
}

TEST(KeysFromTheTerminal, everySequenceOfTheDataReachesWhatItsKeyDoes) {
    const std::vector<key_data::DataRow> rows = key_data::readKeyData();
    // Without this, an empty data file would let the loop pass with nothing checked.
    ASSERT_FALSE(rows.empty());
    for (const key_data::DataRow& row : rows) {
        const std::string_view name = key_data::decidedName(row);
        EXPECT_EQ(console::translateKey(decodeOneKey(row.bytes)), expectedResult(name))
            << row.terminal << " " << row.pcKey << " (" << row.mode << ") " << row.hex;
    }
}

// Alt with a letter or a digit rings, Alt with other punctuation does nothing.
TEST(KeysFromTheTerminal, altKeysSentAsEscAndTheKey) {
    struct Case {
        std::string_view bytes;
        KeyResult result;
    };
    // ESC 1 is written in octal because a hex escape takes in every hex digit that follows: \x1b1
    // would be one escape that is too large, whereas octal stops after three digits. Note that =
    // and ! ring as the digits do.
    const Case cases[] = {
        {"\x1bq", KeyResult::bell()},       {"\x1bm", KeyResult::bell()},
        {"\x1bL", KeyResult::bell()},       {"\0331", KeyResult::bell()},  // ESC 1
        {"\x1b=", KeyResult::bell()},       {"\x1b!", KeyResult::bell()},
        {"\x1b;", KeyResult::nothing()},    {"\x1b/", KeyResult::nothing()},
        {"\x1b\x7f", KeyResult::nothing()},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(console::translateKey(decodeOneKey(bytes)), c.result) << c.bytes.substr(1);
    }
}

TEST(TranslateKey, charactersFrom32AreTypedExcept253) {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would never
    // end.
    for (int c = 32; c <= 255; ++c) {
        const auto character = static_cast<std::uint8_t>(c);
        const KeyResult expected = c == 253 ? KeyResult::nothing() : KeyResult::typed(character);
        EXPECT_EQ(console::translateKey(KeyPress::typed(character)), expected) << c;
    }
}

// The grey cursor-block keys of the enhanced keyboard act like their numeric-pad twins.
TEST(TranslateKey, greyKeysActLikeTheirTwins) {
    // Starts at 1 because the markers 224 and 240 need a second code beside them; 224 alone is an
    // ordinary character, checked in breakKeyAndCharacter224.
    for (int code = 1; code <= 255; ++code) {
        const auto extended = static_cast<std::uint8_t>(code);
        const KeyResult twin = console::translateKey(KeyPress::extendedKey(extended));
        EXPECT_EQ(console::translateKey(KeyPress{224, extended}), twin) << code;
        EXPECT_EQ(console::translateKey(KeyPress{240, extended}), twin) << code;
    }
}

// The decoder types the glyph of a control code (pasted, or typed as a UTF-8 character) exactly
// where the key of that code types it; elsewhere the glyph would act as an editing key.
TEST(TranslateKey, glyphsOfControlCodesAreTypedWhereTheirKeysType) {
    for (int code = 1; code < 32; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        platform::KeyDecoder decoder;
        std::vector<platform::TerminalInput> out;
        for (const char byte : platform::cp437::toUtf8(c)) {
            decoder.feed(static_cast<std::uint8_t>(byte), out);
        }
        // The expectation comes from translateKey itself, so this holds two tables together: a
        // control code that starts or stops typing there must change in the decoder too.
        const bool keyTypes =
            console::translateKey(KeyPress::typed(c)).kind == KeyResult::Kind::typed;
        if (keyTypes) {
            ASSERT_EQ(out.size(), 1u) << code;
            EXPECT_EQ(out[0].key, KeyPress::typed(c)) << code;
        } else {
            EXPECT_TRUE(out.empty()) << code;
        }
    }
}

TEST(TranslateKey, breakKeyAndCharacter224) {
    EXPECT_EQ(console::translateKey(KeyPress::breakKey()), edit(EditCode::breakKey));
    EXPECT_EQ(console::translateKey(KeyPress::typed(224)), KeyResult::typed(224));
}

TEST(ClearsInsertMode, everyEditCode) {
    struct Case {
        EditCode code;
        bool clears;
    };
    // Lists the codes by hand, so a new EditCode has to be added here. The LineEditor test
    // insertModeAndTheKeysThatEndIt sees the same rule through the cursor shape.
    const Case cases[] = {
        {EditCode::wordLeft, true},      {EditCode::breakKey, true},
        {EditCode::eraseToEnd, true},    {EditCode::wordRight, true},
        {EditCode::backspace, false},    {EditCode::tab, false},
        {EditCode::lineFeed, true},      {EditCode::home, true},
        {EditCode::enter, true},         {EditCode::end, true},
        {EditCode::insertToggle, false}, {EditCode::keyLineToggle, false},
        {EditCode::eraseLine, true},     {EditCode::cursorRight, true},
        {EditCode::cursorLeft, true},    {EditCode::del, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::clearsInsertMode(c.code), c.clears) << static_cast<int>(c.code);
    }
}

TEST(TranslateInputByte, redirectedBytes) {
    struct Case {
        // An int, so that a failure prints the number and not a raw character.
        int byte;
        KeyResult result;
    };
    // Bytes differ from keys in places: 253 is typed here but dropped as a key, and 10 ends the
    // line just as 13 does, while Ctrl-J at the keyboard does not.
    const Case cases[] = {
        {0, KeyResult::typed(254)},      {254, KeyResult::bell()},    {253, KeyResult::typed(253)},
        {13, edit(EditCode::enter)},     {10, edit(EditCode::enter)}, {3, edit(EditCode::breakKey)},
        {27, edit(EditCode::eraseLine)}, {7, KeyResult::bell(7)},     {'5', KeyResult::typed('5')},
        {255, KeyResult::typed(255)},    {1, KeyResult::typed(1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::translateInputByte(static_cast<std::uint8_t>(c.byte)), c.result)
            << c.byte;
    }
}

}  // namespace
