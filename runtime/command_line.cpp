#include "runtime/command_line.h"

#include <utility>
#include <vector>

#ifndef GEOTIME_VERSION
#error "GEOTIME_VERSION (the project's version, X.Y.Z) must be defined by the build"
#endif

namespace runtime {
namespace {

// The usage up to what the host says of itself.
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

CommandLineAnswer refused(std::string_view argument) {
    CommandLineAnswer answer;
    answer.status = commandLineErrorStatus;
    answer.standardError = "geotime1: unknown option '";
    answer.standardError += argument;
    answer.standardError += "'\nTry 'geotime1 --help'.\n";
    return answer;
}

}  // namespace

CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments,
                                    std::string_view hostUsage) {
    if (arguments.empty()) return runs();
    const std::string_view first = arguments.front();
    if (first == "-h" || first == "--help") return answered(usageText(hostUsage));
    if (first == "-V" || first == "--version") return answered("geotime1 " GEOTIME_VERSION "\n");
    // "--" ends the options as in every command: alone it asks for nothing.
    if (first == "--") {
        if (arguments.size() == 1) return runs();
        return refused(arguments[1]);
    }
    return refused(first);
}

CommandLineAnswer answerCommandLine(int argc, const char* const* argv, std::string_view hostUsage) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return answerCommandLine(arguments, hostUsage);
}

std::string usageText(std::string_view hostUsage) {
    std::string text(usage);
    text += hostUsage;
    return text;
}

}  // namespace runtime
