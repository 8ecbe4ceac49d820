#pragma once
// The two arguments the program answers; any other argument is ignored.

#include <string_view>

namespace runtime {

// For "--help" and "--version": writes the text to standard output and gives the exit status 0.
// For anything else: -1, and the program runs as usual.
int answerCommandLine(std::string_view argument);

}  // namespace runtime
