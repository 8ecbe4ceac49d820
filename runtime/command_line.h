#pragma once
// The command line, the same for every build of the program: -h/--help and -V/--version are
// answered, no argument runs the dialogue, anything else is an error. It is decided before
// anything touches the terminal, and the answer is text for the host to write, so that this
// file needs no host and no stream. Only the pieces of the usage's last paragraph are the host's
// own: what is true of its exit statuses and its ends.

#include <span>
#include <string>
#include <string_view>

namespace runtime {

// The exit status of a command line that is not understood.
constexpr int commandLineErrorStatus = 2;

// What the usage's paragraph of the exit statuses says of one host, filled into the text that
// every host shares: "Exit status: 0 normal end, ..., [statuses, ]130 break (breakKeys), 255 fatal
// error. ends".
struct HostUsage {
    std::string_view statuses;   // the host's own statuses between 2 and 130, or empty
    std::string_view breakKeys;  // what makes the break, 130
    std::string_view ends;       // sentences: how the run ends there from outside, and the like
};

struct CommandLineAnswer {
    bool runDialogue = false;    // no argument: run as usual, and the rest is empty
    int status = 0;              // otherwise: write the texts below, then end with this status
    std::string standardOutput;  // the usage or the version, LF line ends
    std::string standardError;   // the report of an argument not understood, LF line ends
};

// arguments: the command line without the program's name. The first argument decides: "-h" or
// "--help" gives the usage (usageText), "-V" or "--version" the version, both with status 0 and
// whatever follows them; "--" alone runs the dialogue. Anything else is reported with status 2:
// another option ("-x", "--hepl") as an unknown option, an operand (a word, "", "-", or whatever
// follows "--") as an unexpected argument.
CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments,
                                    const HostUsage& host);

// The same from main's own argc and argv (argv[0] is the program's name and is skipped).
CommandLineAnswer answerCommandLine(int argc, const char* const* argv, const HostUsage& host);

// The usage that -h and --help print: what every build shares, then the paragraph of the exit
// statuses with the host's pieces, filled into lines of at most 74 columns, each ending in LF.
std::string usageText(const HostUsage& host);

}  // namespace runtime
