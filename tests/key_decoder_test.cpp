/*
 * Checks what the key decoder makes of the bytes a terminal sends. The common path is that bytesOf
 * turns a literal into bytes, decode feeds them to a decoder and lets the Esc timeout pass, and
 * keysOf reduces the results to key presses for comparison. Recorded terminal data is run through
 * in all ways of cutting it up, and the sequence table is checked row by row. Tests that look at
 * held bytes or at reports drive a decoder by hand.
 */
#include "platform/vt/key_decoder.h"

#include <gtest/gtest.h>

#include "key_data.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "key_press_print.h"
#include "platform/pc_keyboard.h"
#include "platform/pc_keys.h"
#include "platform/vt/key_sequences.h"

namespace {

using key_data::DataRow;
using key_data::expectedKey;
using key_data::readKeyData;
using platform::KeyDecoder;
namespace pc = platform::pc;
using platform::KeyPress;
using platform::TerminalInput;

using Bytes = std::vector<std::uint8_t>;

constexpr KeyPress typed(std::uint8_t c) {
    return KeyPress::typed(c);
}
constexpr KeyPress ext(std::uint8_t code) {
    return KeyPress::extendedKey(code);
}
constexpr pc::ModifiedKey fn(int n) {
    return pc::functionKey(n);
}

Bytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// A space is shown as 0x20, since spaces separate the bytes here: the Up key reads ESC [ A, a
// UTF-8 character 0xc3 0xa9.
std::string show(const Bytes& bytes) {
    std::ostringstream s;
    for (std::uint8_t b : bytes) {
        if (b == 0x1B) {
            s << "ESC ";
        } else if (b > 0x20 && b < 0x7F) {
            s << static_cast<char>(b) << ' ';
        } else {
            s << "0x" << std::hex << int{b} << std::dec << ' ';
        }
    }
    return s.str();
}

// Feeds the bytes one by one, then lets the Esc timeout pass.
std::vector<TerminalInput> decode(const Bytes& bytes, KeyDecoder decoder = {}) {
    // The decoder is a copy: a caller may set modes on its own, pass it in and find it unchanged.
    // The pause at the end releases a lone Esc and drops an unfinished sequence, so nothing may be
    // pending after it.
    std::vector<TerminalInput> out;
    for (std::uint8_t b : bytes) decoder.feed(b, out);
    decoder.pause(out);
    EXPECT_FALSE(decoder.pending());
    return out;
}

std::vector<KeyPress> keysOf(const std::vector<TerminalInput>& inputs) {
    std::vector<KeyPress> keys;
    for (const TerminalInput& in : inputs) {
        EXPECT_EQ(in.kind, TerminalInput::Kind::key);
        keys.push_back(in.key);
    }
    return keys;
}

std::vector<KeyPress> decodeKeys(std::string_view text) {
    return keysOf(decode(bytesOf(text)));
}

// Feeds bytes in the pieces that the bit mask cuts them into (bit i: a cut after byte i), and
// returns what came before the pause and what the pause added.
std::pair<std::vector<KeyPress>, std::vector<KeyPress>> decodeInPieces(const Bytes& bytes,
                                                                       unsigned cuts) {
    KeyDecoder decoder;
    std::vector<TerminalInput> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The last byte ends a piece whatever the mask says. For three bytes, mask 1 gives pieces
        // of one and two bytes, and mask 3 gives three single bytes.
        if (i + 1 == bytes.size() || (cuts >> i & 1U)) {
            decoder.feed(std::span(bytes).subspan(start, i + 1 - start), out);
            start = i + 1;
        }
    }
    const std::vector<KeyPress> before = keysOf(out);
    out.clear();
    decoder.pause(out);
    EXPECT_FALSE(decoder.pending());
    return {before, keysOf(out)};
}

// A key must be complete at its last byte, without waiting for the pause, however the bytes were
// cut up, because a read from a terminal can end anywhere.
TEST(KeyDecoderData, everyTerminalSequenceGivesItsPcKeyInEverySplit) {
    const std::vector<DataRow> rows = readKeyData();
    ASSERT_FALSE(rows.empty());
    for (const DataRow& row : rows) {
        const std::optional<KeyPress> key = expectedKey(row);
        ASSERT_TRUE(key) << "no PC key for the name " << row.pcKey;
        // Esc alone is the exception: it may be the start of a longer sequence, so its key comes
        // at the pause and nothing comes before.
        const bool loneEsc = row.bytes == Bytes{0x1B};
        const std::vector<KeyPress> expected = {*key};
        // Every way of cutting the bytes into pieces: whole, at each point, byte by byte.
        const unsigned splits = 1U << (row.bytes.size() - 1);
        // Three bytes have two gaps, hence masks 0 to 3; each further byte doubles the runs.
        for (unsigned cuts = 0; cuts < splits; ++cuts) {
            const auto [before, atPause] = decodeInPieces(row.bytes, cuts);
            EXPECT_EQ(before, loneEsc ? std::vector<KeyPress>{} : expected)
                << row.terminal << " " << row.pcKey << " (" << row.mode << "): " << show(row.bytes)
                << " cuts " << cuts;
            EXPECT_EQ(atPause, loneEsc ? expected : std::vector<KeyPress>{})
                << row.terminal << " " << row.pcKey;
        }
    }
}

// Groups the data by bytes and demands an entry in collisionDecisions exactly where one byte
// string stands for more than one PC key.
TEST(KeyDecoderData, everyCollisionHasADecisionAmongItsMeanings) {
    std::map<std::string, std::set<std::string>> meanings;
    for (const DataRow& row : readKeyData()) meanings[row.hex].insert(row.pcKey);
    for (const auto& [hex, names] : meanings) {
        // Compared by key and not by name: Enter and KP-Enter are one key, so sharing their bytes
        // is no collision. A name without a PC key, such as Ctrl-Shift-A, adds nothing.
        std::set<std::pair<int, int>> keys;
        for (const std::string& name : names) {
            if (const auto key = key_data::pcKeyNamed(name))
                keys.insert({key->character, key->extended});
        }
        const auto decided = key_data::collisionDecisions().find(hex);
        if (keys.size() > 1) {
            ASSERT_NE(decided, key_data::collisionDecisions().end())
                << hex << " means several keys";
            EXPECT_TRUE(names.contains(std::string(decided->second))) << hex;
        } else {
            EXPECT_EQ(decided, key_data::collisionDecisions().end()) << hex << " needs no decision";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The sequence table itself.

Bytes canonicalBytes(const platform::KeySequence& row) {
    // Spells the plain form of a row, without a modifier parameter. A csi row with number 3 and
    // final ~ gives ESC [ 3 ~; number 0 means that there is none, so final A gives ESC [ A.
    std::string text = "\x1b";
    switch (row.introducer) {
        case platform::Introducer::csi:
            text += '[';
            break;
        case platform::Introducer::ss3:
            text += 'O';
            break;
        case platform::Introducer::linuxFunction:
            text += "[[";
            break;
    }
    if (row.number != 0) text += std::to_string(row.number);
    text += row.final;
    return bytesOf(text);
}

TEST(KeySequences, rowsAreUniqueAndEachDecodesToItsKey) {
    const auto rows = platform::keySequences();
    std::set<std::tuple<platform::Introducer, int, char>> seen;
    for (const platform::KeySequence& row : rows) {
        // Two rows with the same introducer, number and final would claim the same bytes.
        EXPECT_TRUE(seen.insert({row.introducer, row.number, row.final}).second)
            << "row " << show(canonicalBytes(row));
        const Bytes bytes = canonicalBytes(row);
        EXPECT_EQ(keysOf(decode(bytes)),
                  std::vector{platform::pc::withModifiers(row.key, row.modifiers)})
            << show(bytes);
    }
}

// The parameter is 1 plus the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 7 is Alt and Ctrl, 6 is
// Shift and Ctrl, 9 is Meta, and 1 is no modifier.
TEST(KeySequences, modifierParameterAddsToTheRow) {
    // Ctrl-Alt is Alt; Ctrl-Shift is Ctrl; 9 and up carry Meta, taken as Alt.
    struct Case {
        std::string_view bytes;
        KeyPress key;
    };
    // The list also covers modifiers told by the final byte (^, @, $ or the small c after ESC O),
    // a lone number after ESC O, which is the modifier, and an omitted first number. Ctrl with the
    // keypad's * changes nothing.
    const Case cases[] = {
        {"\x1b[1;7D", ext(pc::cursorLeft.alt)},
        {"\x1b[1;6D", ext(pc::cursorLeft.ctrl)},
        {"\x1b[1;9D", ext(pc::cursorLeft.alt)},
        {"\x1b[3;8~", ext(pc::delKey.alt)},
        {"\x1b[5;5~", ext(pc::pageUpKey.ctrl)},
        {"\x1b[15;6~", ext(fn(5).ctrl)},
        {"\x1bO1;3P", ext(fn(1).alt)},
        {"\x1bO6Q", ext(fn(2).ctrl)},
        {"\x1b[1;2A", ext(pc::up)},
        {"\x1b[1;5Z", ext(pc::backTabKey.ctrl)},
        {"\x1b[23^", ext(fn(11).ctrl)},
        {"\x1b[23@", ext(fn(11).ctrl)},
        {"\x1b[3$", ext(pc::del)},
        {"\x1b[24$", ext(fn(12).shift)},
        {"\x1bOc", ext(pc::cursorRight.ctrl)},
        {"\x1b[1;1B", ext(pc::down)},
        {"\x1bO5j", typed('*')},
        {"\x1b[;5C", ext(pc::cursorRight.ctrl)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeKeys(c.bytes), std::vector{c.key}) << show(bytesOf(c.bytes));
    }
}

// The strings pair up by position: j types *, p types 0 and M types Enter. They must stay equally
// long, as the loop runs over finals and indexes both.
TEST(KeySequences, applicationKeypadTypesItsCharacters) {
    const std::string_view finals = "jklmnopqrstuvwxyM";
    const std::string_view characters = "*+,-./0123456789\r";
    for (std::size_t i = 0; i < finals.size(); ++i) {
        const std::string bytes = std::string("\x1bO") + finals[i];
        EXPECT_EQ(decodeKeys(bytes), std::vector{typed(static_cast<std::uint8_t>(characters[i]))})
            << bytes;
    }
}

// The same bytes mean different keys on the two kinds of terminal: ESC O Q is / on the Linux
// keypad and F2 elsewhere. P and p show that finals outside the clash keep their meaning in both
// modes.
TEST(KeySequences, linuxKeypadTakesPrecedenceOnlyWhileOn) {
    struct Case {
        char final;
        KeyPress onLinux, other;
    };
    const Case cases[] = {
        {'l', typed('+'), typed(',')},       {'Q', typed('/'), ext(fn(2).plain)},
        {'R', typed('*'), ext(fn(3).plain)}, {'S', typed('-'), ext(fn(4).plain)},
        {'P', ext(pc::f1), ext(pc::f1)},     {'p', typed('0'), typed('0')},
    };
    for (const Case& c : cases) {
        const Bytes bytes = bytesOf(std::string("\x1bO") + c.final);
        KeyDecoder linuxConsole;
        linuxConsole.linuxKeypad(true);
        EXPECT_EQ(keysOf(decode(bytes, linuxConsole)), std::vector{c.onLinux}) << c.final;
        EXPECT_EQ(keysOf(decode(bytes)), std::vector{c.other}) << c.final;
    }
}

// ---------------------------------------------------------------------------------------------
// Single bytes.

TEST(KeyDecoder, singleBytesAreTheirCharacters) {
    // Esc is left out because it waits for the pause; 0 and 0x7F come below, as they do not stand
    // for their own codes.
    for (int b = 1; b < 0x7F; ++b) {
        if (b == 0x1B) continue;
        EXPECT_EQ(decodeKeys(std::string(1, static_cast<char>(b))),
                  std::vector{typed(static_cast<std::uint8_t>(b))})
            << b;
    }
    EXPECT_EQ(decodeKeys(std::string_view("\0", 1)), std::vector{ext(pc::ctrl2)});  // Ctrl-2
    EXPECT_EQ(decodeKeys("\x7f"), std::vector{typed(8)});                           // Backspace
    EXPECT_EQ(decodeKeys("\r\n"), (std::vector{typed(13), typed(10)}));
}

// ---------------------------------------------------------------------------------------------
// Esc and Alt.

TEST(KeyDecoder, loneEscIsTheEscKeyOnlyAfterThePause) {
    KeyDecoder decoder;
    std::vector<TerminalInput> out;
    // Esc may begin a sequence, so it is held: there is no key yet, but pending() tells the caller
    // that something waits for the timeout.
    decoder.feed(0x1B, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.pending());
    decoder.pause(out);
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(keysOf(out), std::vector{typed(pc::escCharacter)});
    out.clear();
    decoder.pause(out);  // a pause with nothing held adds nothing
    EXPECT_TRUE(out.empty());
}

// Esc before a character is as a rule Alt with its key, whatever the shift: a and A give one key,
// and ! gives Alt-1. A second Esc releases the first as a key and starts over, so ESC ESC [ A is
// Esc and then Up. Unfinished introducers are dropped at the pause, not taken as Alt-[ or Alt-O.
TEST(KeyDecoder, escapePrefixes) {
    struct Case {
        std::string_view bytes;
        std::vector<KeyPress> keys;
    };
    const Case cases[] = {
        {"\x1b\x1b", {typed(pc::escCharacter), typed(pc::escCharacter)}},
        {"\x1b\x1b[A", {typed(pc::escCharacter), ext(pc::up)}},
        {"\x1b\x1bOP", {typed(pc::escCharacter), ext(pc::f1)}},
        {"\x1b"
         "a",
         {ext(pc::altA)}},
        {"\x1b"
         "A",
         {ext(pc::altA)}},
        {"\x1b"
         "m",
         {ext(pc::altM)}},
        {"\x1b"
         "q",
         {ext(pc::altQ)}},
        {"\x1b"
         "0",
         {ext(129)}},
        {"\x1b!", {ext(pc::alt1)}},
        {"\x1b-", {ext(130)}},
        {"\x1b;", {ext(39)}},
        {"\x1b/", {ext(53)}},
        {"\x1b ", {typed(' ')}},
        {"\x1b\x7f", {ext(pc::altBackspace)}},
        {"\x1b\b", {ext(pc::altBackspace)}},
        {"\x1b\r", {ext(pc::altEnter)}},
        {"\x1b\t", {ext(pc::backTab)}},
        {"\x1b\x03", {typed(pc::escCharacter), typed(3)}},  // a break after Esc stays a break
        {"\x1b\n", {typed(pc::escCharacter), typed(10)}},
        {"\x1b[", {}},
        {"\x1bO", {}},
        {"\x1b\xc3\xa9x", {typed('x')}},  // Alt with a non-ASCII character
        {"\x1b\xff"
         "x",
         {typed('x')}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeKeys(c.bytes), c.keys) << show(bytesOf(c.bytes));
    }
}

// ---------------------------------------------------------------------------------------------
// What is not a key.

TEST(KeyDecoder, unknownSequencesAreSwallowedWhole) {
    // Each is followed by an x, which must be the one key to come out: stopping too early would
    // type the rest of the sequence, stopping too late would eat the x. 300 and 65536 would turn
    // into 44 and 0 if a number were cut to 8 or 16 bits.
    const std::string_view sequences[] = {
        "\x1b[99~", "\x1b[200~",   "\x1b[<0;10;5M", "\x1b[I",      "\x1bOz",
        "\x1b[[Z",  "\x1b[1;5:1A", "\x1b[1;2;3A",   "\x1b[5;17~",  "\x1b[5;0~",
        "\x1b[ q",  "\x1b[?1;2c",  "\x1b[12;40R",   "\x1b[>1u",    "\x1bO2;5P",
        "\x1b[[1",  "\x1b[0$",     "\x1b[300~",     "\x1b[65536~",
    };
    for (std::string_view s : sequences) {
        EXPECT_EQ(decodeKeys(std::string(s) + "x"), std::vector{typed('x')}) << show(bytesOf(s));
    }
    std::string longSequence = "\x1b[";
    for (int i = 0; i < 1000; ++i) longSequence += "12;";
    EXPECT_EQ(decodeKeys(longSequence + "Ax"), std::vector{typed('x')});
}

// A control byte, DEL or a byte above ASCII cannot belong to a sequence. The part gathered so far
// is dropped without a key, and the byte is decoded as if nothing had come before it; in the ESC O
// ESC case the second Esc is then held until the pause.
TEST(KeyDecoder, byteThatCannotContinueASequenceStartsAfresh) {
    struct Case {
        std::string_view bytes;
        std::vector<KeyPress> keys;
    };
    const Case cases[] = {
        {"\x1b[1;\x03", {typed(3)}},
        {"\x1b[1\x1b[A", {ext(pc::up)}},
        {"\x1bO\x1b", {typed(pc::escCharacter)}},
        {"\x1b[\x7f", {typed(8)}},
        {"\x1b[2\xc3\xa9", {typed(130)}},
        {"\x1b[[\r", {typed(13)}},
        {"\x1bO5\t", {typed(9)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeKeys(c.bytes), c.keys) << show(bytesOf(c.bytes));
    }
}

// Unlike a lone Esc, these leave no key behind. The x after the pause shows that nothing is left
// over: after a kept ESC [ 1 ; 5 it would be taken as the final byte. A cut UTF-8 character is
// held and dropped in the same way.
TEST(KeyDecoder, unfinishedSequenceIsDroppedAtThePause) {
    for (std::string_view s : {"\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2\x95"}) {
        KeyDecoder decoder;
        std::vector<TerminalInput> out;
        for (char c : s) decoder.feed(static_cast<std::uint8_t>(c), out);
        EXPECT_TRUE(decoder.pending()) << show(bytesOf(s));
        decoder.pause(out);
        decoder.feed('x', out);
        EXPECT_EQ(keysOf(out), std::vector{typed('x')}) << show(bytesOf(s));
    }
}

// ---------------------------------------------------------------------------------------------
// Reports.

TEST(KeyDecoder, reportsAreRecognisedOnlyWhileExpected) {
    KeyDecoder decoder;
    // While reports are expected, ESC [ 1 ; 5 R is a cursor at row 1, column 5; otherwise it is
    // Ctrl-F3. The bytes are the same, so this switch has to tell them apart.
    decoder.expectReports(true);
    std::vector<TerminalInput> out;
    decoder.feed(bytesOf("a\x1b[12;40R\x1b[A\x1b[?62;22cb\x1b[1;5R\x1b[R"), out);
    ASSERT_EQ(out.size(), 7U);
    EXPECT_EQ(out[0].key, typed('a'));
    EXPECT_EQ(out[1].kind, TerminalInput::Kind::cursorReport);
    EXPECT_EQ(out[1].row, 12);
    EXPECT_EQ(out[1].column, 40);
    EXPECT_EQ(out[2].key, ext(pc::up));  // keys still decode between the answers
    EXPECT_EQ(out[3].kind, TerminalInput::Kind::deviceAttributes);
    EXPECT_EQ(out[4].key, typed('b'));
    EXPECT_EQ(out[5].kind, TerminalInput::Kind::cursorReport);
    EXPECT_EQ(out[5].row, 1);
    EXPECT_EQ(out[5].column, 5);
    EXPECT_EQ(out[6].row, 1);  // omitted parameters are 1
    EXPECT_EQ(out[6].column, 1);

    out.clear();
    decoder.expectReports(false);
    // With reports off, 1;5 and 1;2 read as a key with a modifier, while 12;40 fits no key.
    decoder.feed(bytesOf("\x1b[1;5R\x1b[1;2R\x1b[12;40R\x1b[?62;22c"), out);
    // Ctrl-F3 and Shift-F3; the rest is swallowed.
    EXPECT_EQ(keysOf(out), (std::vector{ext(fn(3).ctrl), ext(fn(3).shift)}));
}

TEST(KeyDecoder, modeAndStyleReportsWhileExpected) {
    KeyDecoder decoder;
    decoder.expectReports(true);
    std::vector<TerminalInput> out;
    // Both ST forms, xterm's "1 $ r" and the "0 $ r" of the DEC manuals, and an invalid answer.
    decoder.feed(bytesOf("\x1b[?7;1$y\x1b[?66;2$yk\x1bP1$r2 q\x1b\\\x1bP0$r5 q\x9c\x1bP0$r\x1b\\"
                         "\x1b[?25;0$y\x1b[?62c"),
                 out);
    // Eight items go in and seven come out: the style answer with nothing between r and the
    // terminator gives no report.
    ASSERT_EQ(out.size(), 7U);
    EXPECT_EQ(out[0].kind, TerminalInput::Kind::modeReport);
    EXPECT_EQ(out[0].mode, 7);
    EXPECT_EQ(out[0].value, 1);
    EXPECT_EQ(out[1].mode, 66);
    EXPECT_EQ(out[1].value, 2);
    EXPECT_EQ(out[2].key, typed('k'));
    EXPECT_EQ(out[3].kind, TerminalInput::Kind::styleReport);
    EXPECT_EQ(out[3].style, 2);
    EXPECT_EQ(out[4].style, 5);
    EXPECT_EQ(out[5].kind, TerminalInput::Kind::modeReport);  // mode not known: value 0
    EXPECT_EQ(out[5].value, 0);
    EXPECT_EQ(out[6].kind, TerminalInput::Kind::deviceAttributes);

    // Not expected: ESC P is Alt-P, and the mode report is swallowed.
    out.clear();
    decoder.expectReports(false);
    decoder.feed(bytesOf("\x1b[?7;1$y\x1bPx"), out);
    EXPECT_EQ(keysOf(out), (std::vector{platform::altKey('P'), typed('x')}));
}

TEST(KeyDecoder, hugeReportIsKeptInRange) {
    KeyDecoder decoder;
    decoder.expectReports(true);
    std::vector<TerminalInput> out;
    // The row is cut to 9999 and the 0 becomes 1, the same as an omitted parameter.
    decoder.feed(bytesOf("\x1b[99999999;0R"), out);
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(out[0].row, 9999);
    EXPECT_EQ(out[0].column, 1);
}

// ---------------------------------------------------------------------------------------------
// UTF-8.

// In a locale that is not UTF-8 each byte above 127 is the code of a typed character.
TEST(KeyDecoder, bytesAboveAsciiAreTypedWithoutUtf8) {
    struct Case {
        std::string_view bytes;
        std::vector<KeyPress> keys;
    };
    // Each byte stands alone here, so after Esc a single byte is dropped; with UTF-8 on, 0xe9
    // would be a lead byte waiting for more.
    const Case cases[] = {
        {"\xe9", {typed(0xe9)}},
        {"\x80\xff", {typed(0x80), typed(0xff)}},
        {"\xc3\xa9", {typed(0xc3), typed(0xa9)}},  // no longer one character
        {"\x1b\xe9x", {typed('x')}},               // Alt with it: dropped
        {"\x1b[2\xe9", {typed(0xe9)}},             // cuts a sequence short and stays
    };
    for (const Case& c : cases) {
        KeyDecoder decoder;
        decoder.utf8Input(false);
        EXPECT_EQ(keysOf(decode(bytesOf(c.bytes), decoder)), c.keys) << show(bytesOf(c.bytes));
    }
}

// A character arrives as the code of its glyph: C3 A9 is U+00E9, code 130. One without a code
// gives nothing, and so do the glyphs of 3 and 21, whose codes would act as Ctrl-C and Ctrl-U; the
// glyphs of 1 and 26 are let through.
TEST(KeyDecoder, utf8CharactersBecomeTheirCodePageCodes) {
    struct Case {
        std::string_view bytes;
        std::vector<KeyPress> keys;
    };
    // Malformed input gives no key but must not harm what follows. A cut character leaves the next
    // byte to be decoded, while an overlong form, a surrogate or a value above U+10FFFF is
    // swallowed with its continuation bytes: C0 AF must not become a slash, and ED A0 80 would be
    // U+D800.
    const Case cases[] = {
        {"\xc3\xa9", {typed(130)}},      // e acute
        {"\xce\xb1", {typed(224)}},      // alpha
        {"\xe2\x89\xa1", {typed(240)}},  // identical to
        {"\xc2\xa0", {typed(255)}},      // no-break space
        {"\xe2\x8c\x82", {typed(127)}},  // house, the glyph of 127
        {"\xe2\x95\x90", {typed(205)}},  // double horizontal line
        {"\xc2\xb2", {typed(253)}},      // superscript two
        {"\xe2\x99\xa5", {}},            // heart: the glyph of 3, Ctrl-C
        {"\xc2\xa7", {}},                // section sign: the glyph of 21, Ctrl-U
        {"\xe2\x98\xba", {typed(1)}},    // smiling face: the glyph of 1, typed like Ctrl-A
        {"\xe2\x86\x92", {typed(26)}},   // right arrow: the glyph of 26, typed like Ctrl-Z
        {"\xe2\x82\xac", {}},            // euro sign: no code
        {"\xf0\x9f\x98\x80", {}},        // emoji: no code
        {"\xc2\x85", {}},                // a C1 control
        {"\xc3"
         "A",
         {typed('A')}},  // cut short: the next byte stays
        {"\xe2\x95"
         "\x1b[A",
         {ext(pc::up)}},
        {"\x80"
         "x",
         {typed('x')}},  // a stray continuation byte
        {"\xc0\xaf"
         "x",
         {typed('x')}},  // overlong
        {"\xe0\x80\xaf"
         "x",
         {typed('x')}},  // overlong
        {"\xed\xa0\x80"
         "x",
         {typed('x')}},  // surrogate
        {"\xf4\x90\x80\x80"
         "x",
         {typed('x')}},  // above U+10FFFF
        {"\xf5\x80"
         "x",
         {typed('x')}},
        {"\xc3\xa9\xce\xb1", {typed(130), typed(224)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeKeys(c.bytes), c.keys) << show(bytesOf(c.bytes));
    }
}

}  // namespace
