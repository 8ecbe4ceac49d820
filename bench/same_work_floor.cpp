// The floor of a redirected run over many lines: what any program has to do for the same input.
// It reads standard input, splits it into lines, parses each line as a single with fast_float,
// and writes the program's output for that input, prepared beforehand in a file, in 64 KiB
// writes. Exits with the number of lines that parsed, modulo 256, so that no parse is dropped.
//
// Usage: geotime1-floor prepared-output < input > /dev/null

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "fast_float/fast_float.h"

namespace {

constexpr std::size_t chunk = 64 * 1024;

bool writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = write(STDOUT_FILENO, bytes.data(), std::min(bytes.size(), chunk));
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Whether the line is a number as a whole.
bool parses(std::string_view line) {
    float value = 0;
    const auto result = fast_float::from_chars(line.data(), line.data() + line.size(), value);
    return result.ec == std::errc() && result.ptr == line.data() + line.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: geotime1-floor prepared-output < input > /dev/null\n", stderr);
        return 2;
    }
    // The prepared output, mapped: its bytes cost the writes alone.
    const int prepared = open(argv[1], O_RDONLY);
    struct stat status {};
    if (prepared < 0 || fstat(prepared, &status) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    void* mapped = size == 0 ? nullptr : mmap(nullptr, size, PROT_READ, MAP_PRIVATE, prepared, 0);
    if (mapped == MAP_FAILED) {
        std::perror(argv[1]);
        return 2;
    }
    const std::string_view output(static_cast<const char*>(mapped), size);

    // The input in 64 KiB reads; a line cut by the end of a read waits for the next one.
    unsigned parsed = 0;
    std::string buffer(chunk, '\0');
    std::size_t kept = 0;
    for (;;) {
        if (kept == buffer.size()) buffer.resize(buffer.size() * 2);  // a line longer than a read
        const ssize_t got = read(STDIN_FILENO, buffer.data() + kept, buffer.size() - kept);
        if (got < 0) return 2;
        std::string_view rest(buffer.data(), kept + static_cast<std::size_t>(got));
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
            parsed += parses(rest.substr(0, end));
            rest.remove_prefix(end + 1);
        }
        if (got == 0) {
            if (!rest.empty()) parsed += parses(rest);
            break;
        }
        std::copy(rest.begin(), rest.end(), buffer.begin());
        kept = rest.size();
    }
    if (!writeAll(output)) return 2;
    return static_cast<int>(parsed % 256);
}
