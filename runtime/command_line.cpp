#include "runtime/command_line.h"

#include <utility>
#include <vector>

#ifndef GEOTIME_VERSION
#error "GEOTIME_VERSION (the project's version, X.Y.Z) must be defined by the build"
#endif

namespace runtime {
namespace {

// The usage up to the paragraph of the exit statuses.
constexpr std::string_view usage =
    "Usage: geotime1 [-h | --help | -V | --version]\n"
    "Converts a longitude in degrees, minutes and seconds of arc into hours, minutes\n"
    "and seconds of time (15 units of arc to one unit of time), in the terminal or\n"
    "as a filter.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Answer each prompt with one number and Enter; an empty line is 0.\n"
    "Keys: Left, Right, Home, End, Ctrl-Left, Ctrl-Right move; Backspace, Del,\n"
    "Esc (the whole line) and Ctrl-End erase; Ins switches insert mode; Ctrl-T\n"
    "shows the function-key line; Ctrl-C ends the program.\n"
    "\n"
    "Standard input and output may be redirected: input lines end with CR, LF or\n"
    "CR LF, output lines with CR LF.\n"
    "NO87 set in the environment: the arithmetic is done in software (same\n"
    "results); a non-blank value is shown first.\n"
    "\n";

CommandLineAnswer runs() {
    CommandLineAnswer answer;
    answer.runDialogue = true;
    return answer;
}

CommandLineAnswer answered(std::string text) {
    CommandLineAnswer answer;
    answer.standardOutput = std::move(text);
    return answer;
}

// An option is a word that starts with '-' and is not "-" alone, which is an operand in every
// command (standard input, as a file name).
bool isOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// what: "unknown option" or "unexpected argument".
CommandLineAnswer refused(std::string_view what, std::string_view argument) {
    CommandLineAnswer answer;
    answer.status = commandLineErrorStatus;
    answer.standardError = "geotime1: ";
    answer.standardError += what;
    answer.standardError += " '";
    answer.standardError += argument;
    answer.standardError += "'\nTry 'geotime1 --help'.\n";
    return answer;
}

// The width of the exit statuses' paragraph, filled word by word.
constexpr std::size_t paragraphColumns = 74;

// Appends words (separated by single blanks) to text as lines of at most paragraphColumns,
// breaking only at blanks, each line ending in LF; a word longer than a line has one of its own.
void fill(std::string& text, std::string_view words) {
    std::size_t column = 0;
    while (!words.empty()) {
        const std::size_t blank = words.find(' ');
        const std::string_view word = words.substr(0, blank);
        words = blank == std::string_view::npos ? std::string_view{} : words.substr(blank + 1);
        if (word.empty()) continue;
        if (column > 0 && column + 1 + word.size() > paragraphColumns) {
            text += '\n';
            column = 0;
        }
        if (column > 0) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
    }
    if (column > 0) text += '\n';
}

}  // namespace

CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments,
                                    const HostUsage& host) {
    if (arguments.empty()) return runs();
    const std::string_view first = arguments.front();
    if (first == "-h" || first == "--help") return answered(usageText(host));
    if (first == "-V" || first == "--version") return answered("geotime1 " GEOTIME_VERSION "\n");
    // "--" ends the options as in every command: alone it asks for nothing, and whatever follows
    // it is an operand, options' names included.
    if (first == "--") {
        if (arguments.size() == 1) return runs();
        return refused("unexpected argument", arguments[1]);
    }
    return refused(isOption(first) ? "unknown option" : "unexpected argument", first);
}

CommandLineAnswer answerCommandLine(int argc, const char* const* argv, const HostUsage& host) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return answerCommandLine(arguments, host);
}

std::string usageText(const HostUsage& host) {
    std::string statuses =
        "Exit status: 0 normal end, 1 run-time error or start-up failure, 2 unknown option or "
        "argument, ";
    if (!host.statuses.empty()) {
        statuses += host.statuses;
        statuses += ", ";
    }
    statuses += "130 break (";
    statuses += host.breakKeys;
    statuses += "), 255 fatal error. ";
    statuses += host.ends;
    std::string text(usage);
    fill(text, statuses);
    return text;
}

}  // namespace runtime
