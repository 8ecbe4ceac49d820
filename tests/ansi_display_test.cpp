#include "platform/vt/ansi_display.h"

#include "fakes/terminal_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::AnsiDisplay;
using platform::CellPosition;
using platform::CellSize;
using platform::CursorShapeControl;
using platform::TerminalTraits;

// Records every write and shows it on a terminal; the size and the resize flag are the test's to
// set.
class RecordingLink : public platform::TerminalLink {
public:
    std::vector<std::string> writes;
    std::optional<CellSize> terminalSize = CellSize{80, 25};
    bool resizePending = false;
    bool fails = false;
    std::string kept;
    fakes::TerminalScreen terminal{80, 25};

    bool send(std::string_view bytes) override {
        if (fails) return false;
        writes.emplace_back(bytes);
        terminal.feed(bytes);
        return true;
    }
    // The terminal takes a new size, and shows nothing of what it showed.
    void resize(CellSize size) {
        terminalSize = size;
        resizePending = true;
        terminal.resize(size.columns, size.rows, '#');
    }
    std::optional<CellSize> size() override { return terminalSize; }
    bool takeResize() override { return std::exchange(resizePending, false); }
    void keepRestoreBytes(std::string_view bytes) override { kept = bytes; }
    std::optional<platform::KnownTerminal> answers;
    std::optional<platform::KnownTerminal> known() const override { return answers; }

    std::string all() const {
        std::string out;
        for (const auto& w : writes) out += w;
        return out;
    }
    // What was written since the last call.
    std::string fresh() {
        // Joins the writes from index seen onward and moves seen to the end, so a second call
        // without a write between gives an empty string. all() neither uses nor moves that mark.
        std::string out;
        for (std::size_t i = seen; i < writes.size(); ++i) out += writes[i];
        seen = writes.size();
        return out;
    }

private:
    std::size_t seen = 0;
};

class FixedReporter : public platform::CursorReporter {
public:
    // Empty, as it is by default, plays a terminal that sends no position report in time.
    std::optional<CellPosition> answer;
    std::chrono::milliseconds askedTimeout{0};
    bool prepared = false;
    void prepareForReport() override { prepared = true; }
    std::optional<CellPosition> awaitCursorReport(std::chrono::milliseconds timeout) override {
        askedTimeout = timeout;
        return answer;
    }
    // The default, with nothing set, plays a terminal that answers none of the mode questions.
    platform::FoundModes modes;
    platform::FoundModes modesFound() override { return modes; }
};

// The text between the control sequences: CSI sequences and two-byte ESC ones dropped.
std::string withoutControlSequences(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\x1b') {
            text.push_back(bytes[i]);
        } else if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
            // Skips ESC and the bracket, then stops on the final byte, which the loop's own
            // increment passes. In "\x1b[1;1HA" i goes from 0 to 2, stops at 5 on H, and the next
            // round takes A at 6.
            i += 2;
            while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) ++i;
        } else {
            ++i;
        }
    }
    return text;
}

// UTF-8 output and the sixteen-colour sequences, since no COLORTERM value is given.
TerminalTraits xtermTraits() {
    return TerminalTraits::fromEnvironment("xterm-256color", nullptr, true);
}

// Autowrap off, application cursor keys and application keypad. They come with the first drawing,
// or within query when a reporter is there, and are not repeated while they stay in force.
const std::string runModes = "\x1b[?7l\x1b[?1h\x1b=";

// A display opened on a terminal of the given size; the query's bytes are already taken.
struct Screen {
    RecordingLink link;
    AnsiDisplay display;
    explicit Screen(CellSize size, TerminalTraits traits = xtermTraits())
        : display(
              (link.terminalSize = size, link.terminal.resize(size.columns, size.rows, ' '), link),
              traits, nullptr) {
        display.query();
        link.fresh();
    }
    std::string drawn() {
        display.flush();
        return link.fresh();
    }
};

TEST(AnsiDisplayTest, trueColourUsesTheStandardValues) {
    Screen s({80, 25}, TerminalTraits::fromEnvironment("xterm-256color", "truecolor", true));
    s.display.putRun(1, 1, "A", 14);
    s.display.putRun(1, 2, "B", 0x16);
    EXPECT_EQ(s.drawn(), runModes + "\x1b[H\x1b[0;38;2;255;255;85;48;2;0;0;0mA" +
                             "\x1b[38;2;170;85;0;48;2;0;0;170mB");
}

TEST(AnsiDisplayTest, colourSequencesOnlyWhereTheyChange) {
    Screen s({80, 25});
    s.display.putRun(2, 1, "ab", 14);
    s.display.putRun(2, 3, "cd", 14);
    s.display.putRun(2, 5, "e", 7);
    s.display.putRun(2, 6, "f", 0x87);
    s.display.putRun(2, 7, "g", 7);
    s.display.putRun(2, 8, "h", 0x17);
    EXPECT_EQ(s.drawn(),
              runModes + "\x1b[2H\x1b[0;93;40mabcd\x1b[37me\x1b[5mf" + "\x1b[25mg\x1b[44mh");
}

TEST(AnsiDisplayTest, cursorPlacedOnlyWhereTheTerminalIsNotAlready) {
    Screen s({80, 25});
    s.display.putRun(3, 1, "ab", 7);
    s.display.putRun(3, 3, "c", 7);
    s.display.putRun(3, 10, "d", 7);
    s.display.putRun(1, 1, "e", 7);
    EXPECT_EQ(s.drawn(), runModes + "\x1b[3H\x1b[0;37;40mabc\x1b[3;10Hd\x1b[He");
    s.display.putRun(1, 2, "f", 7);
    EXPECT_EQ(s.drawn(), "f");
}

TEST(AnsiDisplayTest, blankingErasesInTheColourWhereTheTerminalDoes) {
    Screen s({40, 5});
    s.display.blank(1, 4, 14);
    s.display.blank(5, 5, 7);
    EXPECT_EQ(s.drawn(), runModes + "\x1b[0;93;40m\x1b[H\x1b[2K\x1b[2H\x1b[2K\x1b[3H\x1b[2K" +
                             "\x1b[4H\x1b[2K\x1b[37m\x1b[5H\x1b[J");
    s.display.blank(1, 5, 7);
    EXPECT_EQ(s.drawn(), "\x1b[H\x1b[J");
}

TEST(AnsiDisplayTest, blankingWritesSpacesWhereTheTerminalErasesInItsDefault) {
    for (const char* term : {"screen-256color", "tmux-256color", "xterm-kitty"}) {
        Screen s({40, 5}, TerminalTraits::fromEnvironment(term, nullptr, true));
        s.display.blank(4, 5, 14);
        const std::string spaces(40, ' ');
        EXPECT_EQ(s.drawn(), runModes + "\x1b[4H\x1b[0;93;40m" + spaces + "\x1b[5H" + spaces)
            << term;
    }
}

TEST(AnsiDisplayTest, spacesBlankingClearsColumnsBeyondTheModel) {
    Screen s({100, 5}, TerminalTraits::fromEnvironment("screen", nullptr, true));
    s.display.blank(5, 5, 7);
    EXPECT_EQ(s.drawn(), runModes + "\x1b[5H\x1b[0;37;40m" + std::string(80, ' ') + "\x1b[K");
}

TEST(AnsiDisplayTest, scrollMovesTheWindowByItsRegionAndKeepsTheLastRow) {
    Screen s({40, 5});
    s.display.putRun(5, 1, "keys", 7);
    s.display.scrollUp(1, 4, 14);
    EXPECT_EQ(s.drawn(), runModes + "\x1b[5H\x1b[0;37;40mkeys\x1b[1;4r\x1b[4H\x1b[93m\n");
    // Another band gets its own region, which then stays.
    s.display.scrollUp(2, 4, 14);
    s.display.scrollUp(2, 4, 14);
    EXPECT_EQ(s.drawn(), "\x1b[2;4r\x1b[4H\n\n");
}

TEST(AnsiDisplayTest, scrolledInRowWrittenAsSpacesWithoutBackgroundErase) {
    Screen s({40, 5}, TerminalTraits::fromEnvironment("tmux-256color", nullptr, true));
    s.display.scrollUp(1, 4, 14);
    EXPECT_EQ(s.drawn(), runModes + "\x1b[1;4r\x1b[4H\x1b[0;93;40m\n" + std::string(40, ' '));
}

// The rows of the terminal, joined by '|', trailing blanks dropped.
std::string shownRows(const fakes::TerminalScreen& t) {
    std::string out;
    for (int row = 1; row <= t.rows(); ++row) {
        if (row > 1) out += '|';
        out += t.text(row);
    }
    return out;
}

TEST(AnsiDisplayTest, resizeDrawsEverythingAgainFittedToTheTerminal) {
    Screen s({40, 5});
    s.display.putRun(1, 1, "top", 14);
    s.display.scrollUp(1, 4, 7);
    s.display.putRun(3, 1, std::string(40, '3'), 14);
    s.display.putRun(5, 1, "keys", 7);
    s.display.showCursor(2, 3, platform::underlineCursor);
    s.drawn();
    EXPECT_EQ(shownRows(s.link.terminal), "||" + std::string(40, '3') + "||keys");
    // Smaller: the rows and columns that fit, in their colours, the cursor where it belongs.
    s.link.resize({30, 3});
    s.drawn();
    EXPECT_EQ(shownRows(s.link.terminal), "||" + std::string(30, '3'));
    EXPECT_EQ(s.link.terminal.cell(3, 30).attribute, 14);
    EXPECT_EQ(std::make_pair(s.link.terminal.cursorRow, s.link.terminal.cursorColumn),
              std::make_pair(2, 3));
    EXPECT_TRUE(s.link.terminal.cursorVisible);
    // Back to a larger size: everything shows again, the rest of the terminal erased.
    s.link.resize({50, 6});
    s.drawn();
    EXPECT_EQ(shownRows(s.link.terminal), "||" + std::string(40, '3') + "||keys|");
    EXPECT_EQ(std::make_pair(s.link.terminal.cursorRow, s.link.terminal.cursorColumn),
              std::make_pair(2, 3));
    // A scroll then uses the region again, cut to the rows that show.
    s.display.scrollUp(1, 4, 7);
    s.drawn();
    EXPECT_EQ(shownRows(s.link.terminal), "|" + std::string(40, '3') + "|||keys|");
}

TEST(AnsiDisplayTest, manyResizesBeforeAFlushDrawOnceAndDownToOneCell) {
    Screen s({80, 25});
    s.display.putRun(10, 20, "text", 14);
    s.display.scrollUp(1, 24, 7);
    s.display.showCursor(24, 81, platform::underlineCursor);
    s.drawn();
    // Each round sets a size, scrolls, writes one "y" on row 24 and flushes. The repeated 1 by 1
    // size checks that the smallest terminal also works when reached from a taller one.
    for (const CellSize size : {CellSize{1, 1}, CellSize{2, 1}, CellSize{1, 3}, CellSize{1, 1}}) {
        s.link.resizePending = true;
        s.link.terminalSize = size;
        s.display.scrollUp(1, 24, 7);
        s.display.putRun(24, 1, "y", 14);
        const std::string out = s.drawn();
        EXPECT_EQ(out.find("\x1b[1;1r"), std::string::npos);  // no region of one row
        // A bound that a drawing of the whole 80 by 25 screen would far exceed, so it shows that
        // clipped cells cost no output.
        EXPECT_LE(out.size(), 120u) << size.columns << "x" << size.rows;
    }
    s.link.terminalSize = CellSize{80, 25};
    s.link.resizePending = true;
    const std::string out = s.drawn();
    // Every later scroll lifts the earlier letters by one, so the four stand on rows 21 to 24.
    // "text" went from row 10 to row 9 before the loop and to row 5 in it.
    EXPECT_EQ(std::count(out.begin(), out.end(), 'y'), 4);  // one row each, drawn once
    EXPECT_NE(out.find("text"), std::string::npos);
    // The two sequences are 8 and 6 bytes long. Column 81, one past a full row, is shown as 80.
    EXPECT_EQ(out.substr(out.size() - 14), "\x1b[24;80H\x1b[?25h");
}

TEST(AnsiDisplayTest, cellsBeyondTheTerminalAreClipped) {
    Screen narrow({30, 25});
    narrow.display.putRun(1, 25, "abcdefghij", 7);
    narrow.display.putRun(1, 31, "xyz", 7);
    EXPECT_EQ(narrow.drawn(), runModes + "\x1b[1;25H\x1b[0;37;40mabcdef");

    // After the terminal shrank, the window's rows beyond it are not drawn, and a scroll brings
    // the row below the terminal's last one in from the copy of the cells.
    Screen low({80, 25});
    low.display.putRun(21, 1, "row21", 7);
    low.link.terminalSize = CellSize{80, 20};
    low.link.resizePending = true;
    low.drawn();
    low.display.putRun(22, 1, "never", 7);
    low.display.scrollUp(1, 24, 7);
    EXPECT_EQ(low.drawn(), "\x1b[1;20r\x1b[20H\nrow21" + std::string(75, ' '));
}

TEST(AnsiDisplayTest, cursorShapesFollowTheTerminal) {
    struct Case {
        const char* term;
        const char* underline;
        const char* block;
        const char* backToDefault;
    };
    const Case cases[] = {
        {"xterm-256color", "\x1b[3 q", "\x1b[1 q", "\x1b[0 q"},
        {"tmux-256color", "\x1b[3 q", "\x1b[1 q", "\x1b[0 q"},
        {"ms-terminal", "\x1b[3 q", "\x1b[1 q", "\x1b[0 q"},
        {"alacritty", "\x1b[3 q", "\x1b[1 q", "\x1b[0 q"},
        {"linux", "\x1b[?2c", "\x1b[?4c", "\x1b[?0c"},
        {"screen", "", "", ""},
        {"vt100", "", "", ""},
    };
    for (const Case& c : cases) {
        Screen s({80, 25}, TerminalTraits::fromEnvironment(c.term, nullptr, true));
        s.display.hideCursor();
        s.display.showCursor(3, 4, platform::underlineCursor);
        // Nothing was drawn while it was to be hidden: it only moves.
        EXPECT_EQ(s.drawn(), runModes + "\x1b[3;4H" + c.underline) << c.term;
        s.display.showCursor(3, 4, platform::lowerHalfCursor);
        EXPECT_EQ(s.drawn(), c.block) << c.term;
        s.display.showCursor(3, 4, platform::startCursorShape);
        EXPECT_EQ(s.drawn(), c.backToDefault) << c.term;
    }
}

TEST(AnsiDisplayTest, shownCursorReturnsAfterDrawingAndHiddenOneStaysPut) {
    Screen s({80, 25});
    s.display.showCursor(10, 20, platform::underlineCursor);
    s.drawn();
    s.display.putRun(1, 1, "x", 7);
    EXPECT_EQ(s.drawn(), "\x1b[H\x1b[0;37;40mx\x1b[10;20H");
    s.display.hideCursor();
    s.display.putRun(5, 1, "y", 7);
    EXPECT_EQ(s.drawn(), "\x1b[?25l\x1b[5Hy");
    // A full line shows the cursor on the last column.
    s.display.showCursor(5, 81, platform::underlineCursor);
    EXPECT_EQ(s.drawn(), "\x1b[5;80H\x1b[?25h");
    s.display.showCursor(5, 80, platform::cursorOffBit | platform::underlineCursor);
    EXPECT_EQ(s.drawn(), "\x1b[?25l");
}

// A drawing hides the cursor only where it would show the cursor somewhere it does not belong.
TEST(AnsiDisplayTest, cursorHiddenOnlyWhileTheDrawingMovesItAbout) {
    struct Case {
        const char* name;
        int row, column;  // the run
        const char* text;
        int cursorColumn;  // where the cursor is shown after it, on row 10
        const char* bytes;
    };
    const Case cases[] = {
        {"a typed glyph at the cursor goes alone", 10, 23, "1", 24, "1"},
        {"several at once", 10, 23, "15", 25, "15"},
        {"a run placed, the cursor after it", 10, 30, "abc", 33, "\x1b[10;30Habc"},
        {"the cursor then back where it was", 10, 23, "1ab", 24,
         "\x1b[?25l1ab\x1b[10;24H\x1b[?25h"},
        {"a run elsewhere", 5, 1, "x", 23, "\x1b[?25l\x1b[5Hx\x1b[10;23H\x1b[?25h"},
    };
    for (const Case& c : cases) {
        Screen s({80, 25});
        s.display.putRun(10, 1, "Gradi ..... ", 14);
        s.display.showCursor(10, 23, platform::underlineCursor);
        s.drawn();
        s.display.hideCursor();
        s.display.putRun(c.row, c.column, c.text, 14);
        s.display.showCursor(10, c.cursorColumn, platform::underlineCursor);
        EXPECT_EQ(s.drawn(), c.bytes) << c.name;
    }
    // A cursor that stays hidden is hidden before the drawing.
    Screen s({80, 25});
    s.display.showCursor(10, 23, platform::underlineCursor);
    s.drawn();
    s.display.hideCursor();
    s.display.putRun(10, 23, "1", 7);
    EXPECT_EQ(s.drawn(), "\x1b[?25l\x1b[0;37;40m1");
    s.display.showCursor(10, 24, platform::underlineCursor);
    EXPECT_EQ(s.drawn(), "\x1b[?25h");
}

// Blanks where the terminal shows blanks on the same background are moved over, where that
// takes fewer bytes than writing them.
TEST(AnsiDisplayTest, leadingBlanksOverShownBlanksBecomeAMove) {
    const std::string title = "          TITLE";
    struct Case {
        const char* name;
        bool cleared;
        int cursorColumn;  // where the terminal cursor stands on row 5, 0 elsewhere
        std::uint8_t attribute;
        std::string_view text;
        std::string bytes;
    };
    const Case cases[] = {
        {"a prompt", true, 0, 14, title, "\x1b[5;11H\x1b[93mTITLE"},
        {"nothing drawn yet", false, 0, 14, title, runModes + "\x1b[5H\x1b[0;93;40m" + title},
        {"another background", true, 0, 0x1E, title, "\x1b[5H\x1b[93;44m" + title},
        {"from the terminal cursor", true, 1, 14, "          x", "\x1b[93m          x\x1b[5H"},
        {"fewer than the move costs", true, 0, 14, " x", "\x1b[5H\x1b[93m x"},
        {"blanks alone", true, 0, 14, "    ", ""},
        {"blanks alone from the terminal cursor", true, 1, 14, "    ", "\x1b[93m    \x1b[5H"},
    };
    for (const Case& c : cases) {
        for (const char* term : {"xterm-256color", "tmux-256color"}) {
            Screen s({80, 25}, TerminalTraits::fromEnvironment(term, nullptr, true));
            if (c.cleared) s.display.blank(1, 25, 7);
            if (c.cursorColumn) s.display.showCursor(5, c.cursorColumn, platform::startCursorShape);
            s.drawn();
            s.display.putRun(5, 1, c.text, c.attribute);
            EXPECT_EQ(s.drawn(), c.bytes) << c.name << ", " << term;
        }
    }
}

TEST(AnsiDisplayTest, glyphsInUtf8AreReplacedAfterEachWideCandidate) {
    Screen s({80, 25});
    s.display.putRun(1, 1,
                     "\x01\x03"
                     "A\xB0\xDB\x7F"
                     "B",
                     7);
    EXPECT_EQ(s.drawn(), runModes + "\x1b[H\x1b[0;37;40m\u263A\x1b[1;2H\u2665\x1b[1;3HA" +
                             "\u2591\x1b[1;5H\u2588\x1b[1;6H\u2302\x1b[1;7HB");
    s.display.putRun(1, 8, "C", 7);
    EXPECT_EQ(s.drawn(), "C");
}

TEST(AnsiDisplayTest, glyphsWithoutUtf8AreAsciiStandIns) {
    Screen s({80, 25}, TerminalTraits::fromEnvironment("xterm", nullptr, false));
    s.display.putRun(1, 1, "A\x01\xB0", 7);
    const std::string out = s.drawn();
    const std::string prefix = runModes + "\x1b[H\x1b[0;37;40mA";
    ASSERT_EQ(out.size(), prefix.size() + 2);
    EXPECT_EQ(out.substr(0, prefix.size()), prefix);
    for (char c : out.substr(out.size() - 2)) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(static_cast<unsigned char>(c));
    }
}

TEST(AnsiDisplayTest, noControlByteFromTextReachesTheTerminal) {
    for (bool utf8 : {true, false}) {
        Screen s({80, 25}, TerminalTraits::fromEnvironment("xterm", nullptr, utf8));
        // All 256 codes in four runs of 64, on rows 1 to 4, so that none is lost to clipping at
        // column 80.
        for (int code = 0; code < 256; code += 64) {
            std::string run;
            for (int c = code; c < code + 64; ++c) run.push_back(static_cast<char>(c));
            s.display.putRun(1 + code / 64, 1, run, 7);
        }
        s.display.bell();
        std::string out = withoutControlSequences(s.drawn());
        // The bell is the one control byte allowed, and it comes last; it is taken off before the
        // rest is checked.
        ASSERT_EQ(out.back(), '\a');
        out.pop_back();
        for (char c : out) {
            // Where char is signed, bytes from 0x80 up would be negative and fail the lower bound.
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int(byte) << " utf8 " << utf8;
        }
    }
}

TEST(AnsiDisplayTest, queryTakesSizeAndPositionAndDrawsNothing) {
    struct Case {
        std::optional<CellSize> size;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {CellSize{80, 25}, 80, 25},   {CellSize{80, 24}, 80, 24}, {CellSize{40, 25}, 40, 25},
        {CellSize{132, 50}, 80, 50},  {CellSize{41, 25}, 80, 25}, {CellSize{80, 2}, 80, 3},
        {CellSize{80, 300}, 80, 255}, {std::nullopt, 80, 25},
    };
    for (const Case& c : cases) {
        RecordingLink link;
        link.terminalSize = c.size;
        FixedReporter reporter;
        reporter.answer = CellPosition{7, 12};
        AnsiDisplay display(link, xtermTraits(), &reporter);
        const auto state = display.query();
        ASSERT_TRUE(state);
        EXPECT_EQ(state->columns, c.columns);
        EXPECT_EQ(state->rows, c.rows);
        EXPECT_EQ(state->cursorRow, std::min(7, c.rows));
        EXPECT_EQ(state->cursorColumn, 12);
        EXPECT_EQ(state->cursorShape, platform::startCursorShape);
        // The modes and the cursor style as found are asked before the run changes them.
        EXPECT_EQ(link.all(), "\x1b[?7$p\x1b[?1$p\x1b[?66$p\x1b[?25$p\x1bP$q q\x1b\\" + runModes +
                                  "\x1b[6n\x1b[c");
        EXPECT_EQ(reporter.askedTimeout, AnsiDisplay::reportTimeout);
        EXPECT_TRUE(reporter.prepared);
    }
}

TEST(AnsiDisplayTest, queryWithoutAnswerGivesTheTopLeftCorner) {
    RecordingLink link;
    FixedReporter silent;
    AnsiDisplay display(link, xtermTraits(), &silent);
    auto state = display.query();
    EXPECT_EQ(state->cursorRow, 1);
    EXPECT_EQ(state->cursorColumn, 1);
    // Without a way to read the answer nothing is asked.
    RecordingLink quiet;
    AnsiDisplay blind(quiet, xtermTraits(), nullptr);
    state = blind.query();
    EXPECT_EQ(state->cursorRow, 1);
    EXPECT_TRUE(quiet.writes.empty());
}

// A host that knows its terminal's answers (the page's widget) has nothing asked: the modes it
// hands over are those put back, and its cursor's place saves the first placement.
TEST(AnsiDisplayTest, knownAnswersAskNothing) {
    RecordingLink link;
    link.answers = platform::KnownTerminal{CellPosition{1, 1}, {true, false, false, true, 1}};
    FixedReporter reporter;
    AnsiDisplay display(link, xtermTraits(), &reporter);
    const auto state = display.query();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->cursorRow, 1);
    EXPECT_EQ(state->cursorColumn, 1);
    EXPECT_TRUE(link.writes.empty());
    EXPECT_FALSE(reporter.prepared);
    display.putRun(1, 1, "x", 7);
    display.showCursor(2, 1, platform::underlineCursor);
    display.flush();
    EXPECT_EQ(link.fresh(), runModes + "\x1b[0;37;40mx\x1b[2H\x1b[3 q");
    EXPECT_EQ(link.kept, "\x1b[0m\x1b[2H\x1b[?7h\x1b[?1l\x1b>\x1b[1 q");
    // Where bytes went to it before, its cursor is not known: the first drawing places it.
    RecordingLink written;
    written.answers = platform::KnownTerminal{std::nullopt, {}};
    AnsiDisplay after(written, xtermTraits(), nullptr);
    after.query();
    after.putRun(1, 1, "x", 7);
    after.flush();
    EXPECT_EQ(written.fresh(), runModes + "\x1b[H\x1b[0;37;40mx");
}

TEST(AnsiDisplayTest, reportedPositionSavesTheFirstPlacement) {
    RecordingLink link;
    FixedReporter reporter;
    reporter.answer = CellPosition{4, 9};
    AnsiDisplay display(link, xtermTraits(), &reporter);
    display.query();
    link.fresh();
    display.writeThrough(4, 9, "ab");
    EXPECT_EQ(link.fresh(), "\x1b[?7hab");  // autowrap for the bytes written through
    // A series goes on where the bytes written through left the cursor.
    display.writeThrough(5, 1, "c");
    EXPECT_EQ(link.fresh(), "c");
}

// The second flush has nothing to send and makes no write at all, not even an empty one.
TEST(AnsiDisplayTest, everythingGoesOutInOneWritePerFlush) {
    Screen s({80, 25});
    s.display.hideCursor();
    s.display.blank(1, 24, 7);
    s.display.blank(25, 25, 7);
    for (int row = 1; row <= 20; ++row) s.display.putRun(row, 5, "text", 14);
    s.display.showCursor(20, 9, platform::underlineCursor);
    s.display.bell();
    s.display.flush();
    EXPECT_EQ(s.link.writes.size(), 1u);
    s.display.flush();
    EXPECT_EQ(s.link.writes.size(), 1u);
}

TEST(AnsiDisplayTest, bytesWrittenThroughGoAfterTheDrawingInOneWrite) {
    Screen s({80, 25});
    s.display.putRun(3, 1, "12", 14);
    s.display.writeThrough(3, 3, "*");
    ASSERT_EQ(s.link.writes.size(), 1u);
    EXPECT_EQ(s.link.fresh(), runModes + "\x1b[3H\x1b[0;93;40m12\x1b[?7h*");
    // The drawing does not take the cursor's place from them, and turns autowrap off again.
    s.display.putRun(3, 10, "x", 14);
    EXPECT_EQ(s.drawn(), "\x1b[?7l\x1b[3;10Hx");
}

TEST(AnsiDisplayTest, bytesWrittenThroughGoOnWhereTheyEndedAfterAResize) {
    Screen s({80, 25});
    s.display.putRun(3, 1, "12", 14);
    s.display.writeThrough(3, 3, "*Break*\r\nHit");
    // The end prompt waits with the cursor hidden; the window is resized meanwhile.
    s.link.resize({80, 25});
    s.display.writeThrough(4, 1, "!");
    // Drawn again, in the colours they were written in, and the next bytes behind them, with
    // autowrap on for them again.
    EXPECT_EQ(s.link.terminal.text(3), "12*Break*");
    EXPECT_EQ(s.link.terminal.text(4), "Hit!");
    EXPECT_EQ(s.link.terminal.cell(4, 1).attribute, 14);
    EXPECT_EQ(s.link.terminal.text(5), "");
    EXPECT_EQ(std::make_pair(s.link.terminal.cursorRow, s.link.terminal.cursorColumn),
              std::make_pair(4, 5));
    EXPECT_TRUE(s.link.terminal.autowrap);
}

}  // namespace

namespace platform {
struct TestProbe {
    static int restoreBuilds(const AnsiDisplay& display) { return display.restore.builds(); }
};
}  // namespace platform

namespace {

// The restore bytes are kept after every flush, with the cursor's place of the moment; what
// puts the modes back is built only when the run changes them, not for each key.
TEST(AnsiDisplayTest, restoreBuiltWhenTheModesChangeNotPerKey) {
    Screen s({80, 25});
    s.display.blank(1, 25, 7);
    s.display.showCursor(10, 1, platform::underlineCursor);
    s.display.flush();
    const int builds = platform::TestProbe::restoreBuilds(s.display);
    for (int column = 1; column <= 20; ++column) {
        s.display.hideCursor();
        s.display.putRun(10, column, "7", 7);
        s.display.showCursor(10, column + 1, platform::underlineCursor);
        s.display.flush();
    }
    // The echo of each key needed no hide: none to put back.
    EXPECT_EQ(s.link.kept, "\x1b[0m\x1b[10;21H\r\n\x1b[?7h\x1b[?1l\x1b>\x1b[0 q");
    EXPECT_EQ(platform::TestProbe::restoreBuilds(s.display), builds);
    // Insert mode's shape is no change of the modes put back: still the same parts.
    s.display.showCursor(10, 21, platform::lowerHalfCursor);
    s.display.flush();
    EXPECT_EQ(platform::TestProbe::restoreBuilds(s.display), builds);
}

TEST(AnsiDisplayTest, restorePutsBackOnlyWhatWasChanged) {
    Screen s({80, 25});
    EXPECT_EQ(s.display.restoreBytes(), "");
    s.display.hideCursor();
    s.display.putRun(1, 1, "x", 14);
    s.display.showCursor(12, 7, platform::lowerHalfCursor);
    s.display.flush();
    // A cursor in the middle of a row goes on to the start of the next one.
    const std::string expected = "\x1b[0m\x1b[12;7H\r\n\x1b[?7h\x1b[?1l\x1b>\x1b[?25h\x1b[0 q";
    EXPECT_EQ(s.display.restoreBytes(), expected);
    EXPECT_EQ(s.link.kept, expected);
    s.display.showCursor(12, 7, platform::startCursorShape);
    s.display.flush();
    EXPECT_EQ(s.link.kept, "\x1b[0m\x1b[12;7H\r\n\x1b[?7h\x1b[?1l\x1b>\x1b[?25h");
    // A scroll region in force goes first; it homes the cursor, which is placed after it.
    s.display.scrollUp(1, 24, 7);
    s.display.showCursor(12, 1, platform::startCursorShape);
    s.display.flush();
    EXPECT_EQ(s.link.kept, "\x1b[0m\x1b[r\x1b[12H\x1b[?7h\x1b[?1l\x1b>\x1b[?25h");
}

// The last drawing of the run goes out with the bytes that put the terminal back, in one write;
// until then the kept restore bytes carry it, for an end by a signal.
TEST(AnsiDisplayTest, theLastDrawingGoesOutWithTheRestore) {
    Screen s({80, 25});
    s.display.hideCursor();
    s.display.putRun(20, 1, "end", 7);
    s.display.showCursor(21, 1, platform::startCursorShape);
    s.display.flushAtEnd();
    EXPECT_TRUE(s.link.fresh().empty());
    const std::string last = "\x1b[?25l" + runModes + "\x1b[20H\x1b[0;37;40mend\x1b[21H\x1b[?25h";
    const std::string modesBack = "\x1b[?7h\x1b[?1l\x1b>\x1b[?25h";
    EXPECT_EQ(s.link.kept, last + "\x1b[0m\x1b[21H" + modesBack);
    // The cursor already stands where the end leaves it; the link's restore writes it all.
    s.display.finish();
    EXPECT_TRUE(s.link.writes.empty());
    EXPECT_EQ(s.link.kept, last + "\x1b[0m" + modesBack);
    // What does not fit in the kept bytes goes at once.
    s.display.blank(1, 25, 7);
    s.display.putRun(1, 1, std::string(80, 'x'), 7);
    s.display.putRun(2, 1, std::string(80, 'y'), 7);
    s.display.putRun(3, 1, std::string(80, 'z'), 7);
    s.display.finish();
    EXPECT_EQ(s.link.writes.size(), 1u);
    EXPECT_EQ(s.link.kept, "\x1b[0m\x1b[21H" + modesBack);
}

// The modes the terminal reported at start are what the end puts back (the bytes for every
// answer are the terminal modes' test).
TEST(AnsiDisplayTest, restorePutsBackTheModesFound) {
    RecordingLink link;
    FixedReporter reporter;
    reporter.answer = CellPosition{1, 1};
    reporter.modes = {false, true, true, true, 6};
    AnsiDisplay display(link, xtermTraits(), &reporter);
    display.query();
    display.hideCursor();
    display.putRun(1, 1, "x", 7);
    display.showCursor(2, 1, platform::underlineCursor);
    display.flush();
    EXPECT_EQ(link.kept, "\x1b[0m\x1b[2H\x1b[?7l\x1b[?1h\x1b=\x1b[?25h\x1b[6 q");
}

// The position request and the device attributes request still go out on the terminals that are
// not asked about modes.
TEST(AnsiDisplayTest, theModesAreAskedOnlyWhereTheCursorStyleIsDecscusr) {
    struct Case {
        const char* term;
        const char* questions;
    };
    const Case cases[] = {
        {"linux", ""},
        {"screen", ""},
        {"xterm", "\x1b[?7$p\x1b[?1$p\x1b[?66$p\x1b[?25$p\x1bP$q q\x1b\\"},
    };
    for (const Case& c : cases) {
        RecordingLink link;
        FixedReporter reporter;
        AnsiDisplay display(link, TerminalTraits::fromEnvironment(c.term, nullptr, true),
                            &reporter);
        display.query();
        EXPECT_EQ(link.all(), c.questions + runModes + "\x1b[6n\x1b[c") << c.term;
    }
}

// A terminal asked whether it has DECSCUSR: the questions go out as to one that has it; the
// shapes follow only where it told its style, which the end puts back.
TEST(AnsiDisplayTest, shapesOfATerminalAskedFollowItsAnswer) {
    struct Case {
        std::optional<int> style;  // as the terminal told it; 7 is no style DECSCUSR has
        const char* shapes;        // sent for an underline, a block, the start shape
    };
    const Case cases[] = {
        {2, "\x1b[3 q\x1b[1 q\x1b[2 q"},
        {std::nullopt, ""},
        {7, ""},
    };
    for (const Case& c : cases) {
        RecordingLink link;
        FixedReporter reporter;
        reporter.modes.cursorStyle = c.style;
        reporter.answer = CellPosition{1, 1};
        TerminalTraits traits = xtermTraits();
        traits.capabilities.shapes = CursorShapeControl::askTerminal;
        AnsiDisplay display(link, traits, &reporter);
        display.query();
        EXPECT_EQ(link.fresh(), "\x1b[?7$p\x1b[?1$p\x1b[?66$p\x1b[?25$p\x1bP$q q\x1b\\" + runModes +
                                    "\x1b[6n\x1b[c");
        std::string shapes;
        for (const platform::CursorShape shape :
             {platform::underlineCursor, platform::lowerHalfCursor, platform::startCursorShape}) {
            display.showCursor(1, 1, shape);
            display.flush();
            shapes += link.fresh();
        }
        EXPECT_EQ(shapes, c.shapes) << c.style.value_or(-1);
    }
}

TEST(AnsiDisplayTest, bytesWrittenThroughFindTheWholeScreenScrolling) {
    Screen s({80, 25});
    s.display.scrollUp(1, 24, 7);
    s.display.writeThrough(24, 8, "x");
    EXPECT_EQ(s.link.fresh(),
              runModes + "\x1b[1;24r\x1b[24H\x1b[0;37;40m\n\x1b[r\x1b[24;8H\x1b[?7hx");
    EXPECT_EQ(s.link.kept, "\x1b[0m\x1b[24;9H\r\n\x1b[?7h\x1b[?1l\x1b>");
    s.display.scrollUp(1, 24, 7);
    EXPECT_EQ(s.drawn(), "\x1b[?7l\x1b[1;24r\x1b[24H\n");
}

TEST(AnsiDisplayTest, redrawSendsTheModesAndTheCells) {
    Screen s({40, 3}, TerminalTraits::fromEnvironment("xterm", nullptr, false));
    s.display.blank(1, 3, 7);
    s.display.putRun(1, 1, "hi", 14);
    s.display.putRun(3, 39, "k", 7);
    s.display.showCursor(1, 3, platform::underlineCursor);
    s.drawn();
    // The terminal was reset meanwhile (a stop and continue): its modes and its cells are gone.
    s.link.terminal.resize(40, 3, '#');
    s.link.terminal.autowrap = true;
    s.link.terminal.cursorStyle = 0;
    s.display.redraw();
    EXPECT_EQ(shownRows(s.link.terminal), "hi||" + std::string(38, ' ') + "k");
    EXPECT_EQ(s.link.terminal.cell(1, 1).attribute, 14);
    EXPECT_EQ(s.link.terminal.cell(3, 39).attribute, 7);
    EXPECT_EQ(std::make_pair(s.link.terminal.cursorRow, s.link.terminal.cursorColumn),
              std::make_pair(1, 3));
    EXPECT_TRUE(s.link.terminal.cursorVisible);
    EXPECT_EQ(s.link.terminal.cursorStyle, 3);
    EXPECT_FALSE(s.link.terminal.autowrap);
    EXPECT_EQ(s.link.fresh().substr(0, 6 + runModes.size()), "\x1b[?25l" + runModes);
}

TEST(AnsiDisplayTest, goneTerminalIsNotWrittenAgain) {
    Screen s({80, 25});
    s.link.fails = true;
    s.display.putRun(1, 1, "x", 7);
    s.display.flush();
    // The link would accept bytes again, but one failed send has made the display give up writing
    // for good.
    s.link.fails = false;
    s.display.putRun(1, 2, "y", 7);
    s.display.flush();
    EXPECT_TRUE(s.link.writes.empty());
}

TEST(AnsiDisplayTest, traitsComeFromTermColortermAndLocale) {
    struct Case {
        const char* term;
        const char* colorTerm;
        bool trueColour;
        bool erase;
        CursorShapeControl shapes;
    };
    // COLORTERM counts as true colour for "truecolor" in any case and for "24bit", but not for
    // "256". Names are not matched by bare prefix: "st-256color" has cursor shapes and "stterm"
    // has none. "screen.xterm-256color" is treated as screen in spite of the xterm in it.
    const Case cases[] = {
        {"xterm-256color", "truecolor", true, true, CursorShapeControl::decscusr},
        {"xterm", "24bit", true, true, CursorShapeControl::decscusr},
        {"vte-256color", "TrueColor", true, true, CursorShapeControl::decscusr},
        {"xterm-kitty", nullptr, false, false, CursorShapeControl::decscusr},
        {"tmux-256color", "truecolor", true, false, CursorShapeControl::decscusr},
        {"screen.xterm-256color", nullptr, false, false, CursorShapeControl::none},
        {"linux", "", false, true, CursorShapeControl::linuxVt},
        {"foot", nullptr, false, true, CursorShapeControl::decscusr},
        {"rxvt-unicode", "256", false, true, CursorShapeControl::none},
        {"st-256color", nullptr, false, true, CursorShapeControl::decscusr},
        {"stterm", nullptr, false, true, CursorShapeControl::none},
        {nullptr, nullptr, false, false, CursorShapeControl::none},
        {"dumb", nullptr, false, false, CursorShapeControl::none},
    };
    for (const Case& c : cases) {
        const auto traits = TerminalTraits::fromEnvironment(c.term, c.colorTerm, true);
        const char* name = c.term ? c.term : "(unset)";
        EXPECT_EQ(traits.trueColour, c.trueColour) << name;
        EXPECT_EQ(traits.capabilities.backgroundColourErase, c.erase) << name;
        EXPECT_EQ(traits.capabilities.shapes, c.shapes) << name;
        EXPECT_TRUE(traits.utf8);
        EXPECT_EQ(traits.linuxConsole, c.shapes == CursorShapeControl::linuxVt) << name;
        // An unset TERM still counts as able to place the cursor, unlike "dumb". The null test
        // comes first because the comparison needs a real string.
        EXPECT_EQ(traits.capabilities.cursorAddressing, !c.term || c.term != std::string("dumb"))
            << name;
    }
}

}  // namespace
