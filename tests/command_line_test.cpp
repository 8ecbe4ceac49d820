/*
 * Checks how the program answers its arguments, purely from returned values: whether the dialogue
 * runs, the exit status and the text for each output stream. Small helpers build the expected
 * messages, and tables of named cases run through the same checks. The usage text is tested apart
 * from that, for its closing paragraph, its width and the phrases it must contain.
 */
#include "runtime/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using runtime::answerCommandLine;
using runtime::CommandLineAnswer;

// What a host's usage says of it.
constexpr runtime::HostUsage hostUsage = {"129 closed", "Ctrl-C", "Here it ends."};

// Takes a vector so that a test can pass a braced list or a table row. The views point at string
// literals, which outlive the call.
CommandLineAnswer answerTo(std::vector<std::string_view> arguments) {
    return answerCommandLine(arguments, hostUsage);
}

// The message is spelled out here and not taken from the code under test, so a change of its
// wording has to be made here as well. The argument appears between the quotes exactly as typed.
std::string unknownOption(const std::string& argument) {
    return "geotime1: unknown option '" + argument + "'\nTry 'geotime1 --help'.\n";
}

// For arguments that are not taken as options; an empty one shows as two quotes with nothing
// between them.
std::string unexpectedArgument(const std::string& argument) {
    return "geotime1: unexpected argument '" + argument + "'\nTry 'geotime1 --help'.\n";
}

TEST(CommandLine, noArgumentRunsTheDialogue) {
    // A lone "--" ends the options with nothing after it, which must count as no argument. The
    // first element names its type so that the braced second one can be converted to it.
    for (const auto& arguments : {std::vector<std::string_view>{}, {"--"}}) {
        const CommandLineAnswer answer = answerTo(arguments);
        EXPECT_TRUE(answer.runDialogue);
        EXPECT_EQ(answer.standardOutput, "");
        EXPECT_EQ(answer.standardError, "");
    }
}

TEST(CommandLine, firstArgumentDecides) {
    // GEOTIME_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    const std::string version = "geotime1 " GEOTIME_VERSION "\n";  // the project's version
    // Taken from usageText itself, so the table shows only that help prints this text; what the
    // text says is checked by the tests further down.
    const std::string usage = runtime::usageText(hostUsage);
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        int status;
        std::string out;
        std::string err;
    };
    // Options match as a whole: "-hV" is one unknown option and "--help=all" is not help. A lone
    // "-" and an empty argument count as words. After the first "--" everything is a word, even
    // "-h" or another "--".
    const Case cases[] = {
        {"short help", {"-h"}, 0, usage, ""},
        {"long help", {"--help"}, 0, usage, ""},
        {"help, then anything", {"--help", "--frobnicate"}, 0, usage, ""},
        {"short version", {"-V"}, 0, version, ""},
        {"version before help", {"--version", "--help"}, 0, version, ""},
        {"long option", {"--frobnicate"}, 2, "", unknownOption("--frobnicate")},
        {"mistyped help", {"--hepl"}, 2, "", unknownOption("--hepl")},
        {"help with a value", {"--help=all"}, 2, "", unknownOption("--help=all")},
        {"short option", {"-x"}, 2, "", unknownOption("-x")},
        {"short options run together", {"-hV"}, 2, "", unknownOption("-hV")},
        {"lower-case v", {"-v"}, 2, "", unknownOption("-v")},
        {"unknown option before help", {"-x", "--help"}, 2, "", unknownOption("-x")},
        {"stray word", {"stray"}, 2, "", unexpectedArgument("stray")},
        {"a number", {"15"}, 2, "", unexpectedArgument("15")},
        {"empty argument", {""}, 2, "", unexpectedArgument("")},
        {"a dash alone", {"-"}, 2, "", unexpectedArgument("-")},
        {"word before help", {"stray", "--help"}, 2, "", unexpectedArgument("stray")},
        {"word after the end of options", {"--", "15"}, 2, "", unexpectedArgument("15")},
        {"help after the end of options", {"--", "-h"}, 2, "", unexpectedArgument("-h")},
        {"a second end of options", {"--", "--"}, 2, "", unexpectedArgument("--")},
    };
    // Both streams are compared in every case, so a text that goes to the wrong one, or to both,
    // fails.
    for (const Case& c : cases) {
        const CommandLineAnswer answer = answerTo(c.arguments);
        EXPECT_FALSE(answer.runDialogue) << c.name;
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.standardOutput, c.out) << c.name;
        EXPECT_EQ(answer.standardError, c.err) << c.name;
    }
}

TEST(CommandLine, mainsArgumentsSkipTheProgramsName) {
    // The first call passes a count of 1, so the "-x" behind the program's name must not be looked
    // at.
    const char* const argv[] = {"/usr/bin/geotime1", "-x", nullptr};
    EXPECT_TRUE(answerCommandLine(1, argv, hostUsage).runDialogue);
    EXPECT_EQ(answerCommandLine(2, argv, hostUsage).standardError, unknownOption("-x"));
}

// The paragraph of the exit statuses closes the usage, the host's pieces filled in; each build's
// own is checked where that build runs.
TEST(CommandLine, theExitStatusesTakeTheHostsPiecesFilledInto74Columns) {
    struct Case {
        const char* name;
        runtime::HostUsage host;
        const char* paragraph;
    };
    // The first line is exactly 74 characters long. In the first case the second line ends at 73,
    // as "it" would take it to 76. An empty piece for the statuses must leave no stray comma or
    // blank before "130".
    const Case cases[] = {
        {"statuses of its own", hostUsage,
         "Exit status: 0 normal end, 1 run-time error or start-up failure, 2 unknown\n"
         "option or argument, 129 closed, 130 break (Ctrl-C), 255 fatal error. Here\n"
         "it ends.\n"},
        {"none of its own, a longer end",
         {"", "Ctrl-C or Ctrl-Break",
          "A signal from another process that ends the program puts the terminal back first."},
         "Exit status: 0 normal end, 1 run-time error or start-up failure, 2 unknown\n"
         "option or argument, 130 break (Ctrl-C or Ctrl-Break), 255 fatal error. A\n"
         "signal from another process that ends the program puts the terminal back\n"
         "first.\n"},
    };
    for (const Case& c : cases) {
        const std::string usage = runtime::usageText(c.host);
        // The blank line in front makes sure that this is a paragraph of its own, and not just the
        // tail of a longer one.
        EXPECT_TRUE(usage.ends_with(std::string("\n\n") + c.paragraph)) << c.name << ":\n" << usage;
    }
}

TEST(CommandLine, usageFitsIn79ColumnsAndNamesTheLineEndsAndTheOptions) {
    const std::string usage = runtime::usageText(hostUsage);
    // Checked by itself because getline returns the same lines whether or not the last one is
    // ended.
    ASSERT_EQ(usage.back(), '\n');
    std::istringstream lines(usage);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 79u) << line;
        // A tab or a carriage return would make the width on the screen differ from the length
        // measured above.
        EXPECT_EQ(line.find_first_of("\t\r"), std::string::npos) << line;
    }
    // Joined into one line, so that a phrase may be split by the layout.
    std::string joined;
    for (char c : usage) joined += c == '\n' ? ' ' : c;
    for (const char* phrase : {"CR, LF or CR LF", "-h, --help", "-V, --version"}) {
        EXPECT_NE(joined.find(phrase), std::string::npos) << phrase;
    }
}

}  // namespace
