#include "console/key_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"

namespace {

using console::EditCode;
using console::KeyResult;
using platform::KeyPress;

KeyResult edit(EditCode code) {
    return KeyResult::edit(code);
}

TEST(TranslateKey, everyControlCharacter) {
    const std::map<int, KeyResult> expected = {
        {1, KeyResult::typed(1)},         {2, edit(EditCode::wordLeft)},
        {3, edit(EditCode::breakKey)},    {4, KeyResult::typed(4)},
        {5, edit(EditCode::eraseToEnd)},  {6, edit(EditCode::wordRight)},
        {7, KeyResult::bell(7)},          {8, edit(EditCode::backspace)},
        {9, edit(EditCode::tab)},         {10, edit(EditCode::lineFeed)},
        {11, edit(EditCode::home)},       {12, KeyResult::bell(12)},
        {13, edit(EditCode::enter)},      {14, edit(EditCode::end)},
        {15, KeyResult::typed(15)},       {16, KeyResult::typed(16)},
        {17, KeyResult::typed(17)},       {18, edit(EditCode::insertToggle)},
        {19, KeyResult::typed(19)},       {20, edit(EditCode::keyLineToggle)},
        {21, edit(EditCode::eraseLine)},  {22, KeyResult::typed(22)},
        {23, KeyResult::typed(23)},       {24, KeyResult::typed(24)},
        {25, KeyResult::typed(25)},       {26, KeyResult::typed(26)},
        {27, edit(EditCode::eraseLine)},  {28, edit(EditCode::cursorRight)},
        {29, edit(EditCode::cursorLeft)}, {30, KeyResult::bell(30)},
        {31, KeyResult::bell(31)},
    };
    for (const auto& [character, result] : expected) {
        EXPECT_EQ(console::translateKey(KeyPress::typed(static_cast<std::uint8_t>(character))),
                  result)
            << character;
    }
}

TEST(TranslateKey, charactersFrom32AreTypedExcept253) {
    for (int c = 32; c <= 255; ++c) {
        const auto character = static_cast<std::uint8_t>(c);
        const KeyResult expected = c == 253 ? KeyResult::nothing() : KeyResult::typed(character);
        EXPECT_EQ(console::translateKey(KeyPress::typed(character)), expected) << c;
    }
}

// Every extended code: the listed keys, and nothing for all others.
TEST(TranslateKey, everyExtendedCode) {
    std::map<int, KeyResult> expected = {
        {71, edit(EditCode::home)},         {72, KeyResult::bell(30)},
        {75, edit(EditCode::cursorLeft)},   {77, edit(EditCode::cursorRight)},
        {79, edit(EditCode::end)},          {80, KeyResult::bell(31)},
        {82, edit(EditCode::insertToggle)}, {83, edit(EditCode::del)},
        {115, edit(EditCode::wordLeft)},    {116, edit(EditCode::wordRight)},
        {117, edit(EditCode::eraseToEnd)},  {118, KeyResult::bell(26)},
        {119, KeyResult::bell(12)},         {133, KeyResult::functionKey(11)},
        {134, KeyResult::functionKey(12)},
    };
    for (int f = 1; f <= 10; ++f)
        expected[58 + f] = KeyResult::functionKey(static_cast<std::uint8_t>(f));
    auto bells = [&](int low, int high) {
        for (int code = low; code <= high; ++code) expected[code] = KeyResult::bell();
    };
    bells(16, 25);    // Alt-Q to Alt-P
    bells(30, 38);    // Alt-A to Alt-L
    bells(44, 50);    // Alt-Z to Alt-M
    bells(84, 113);   // Shift-, Ctrl-, Alt-F1 to F10
    bells(135, 140);  // Shift-, Ctrl-, Alt-F11 and F12
    bells(120, 131);  // Alt-1 to Alt-=
    for (int code : {3, 15, 73, 81, 114, 132}) expected[code] = KeyResult::bell();

    for (int code = 1; code <= 255; ++code) {
        const auto found = expected.find(code);
        const KeyResult result = found == expected.end() ? KeyResult::nothing() : found->second;
        const auto extended = static_cast<std::uint8_t>(code);
        EXPECT_EQ(console::translateKey(KeyPress::extendedKey(extended)), result) << code;
        // The grey cursor-block keys of the enhanced keyboard act like their numeric-pad twins.
        EXPECT_EQ(console::translateKey(KeyPress{224, extended}), result) << code;
        EXPECT_EQ(console::translateKey(KeyPress{240, extended}), result) << code;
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
        int byte;
        KeyResult result;
    };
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
