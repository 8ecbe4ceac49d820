// Key echo latency in a pseudo-terminal: the time from a typed key to the first byte of its echo,
// for the program at its first prompt and for a yardstick, a raw-mode loop that writes back every
// byte it reads, measured in turn. Typed: "1" and Backspace by turns, so that the line never
// fills. Prints the medians and their ratio.
//
// Usage: geotime1-key-echo program [samples]

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    int master = -1;
};

Child start(const char* program) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    Child child;
    child.pid = forkpty(&child.master, nullptr, nullptr, &size);
    if (child.pid == 0) {
        if (program) {
            setenv("TERM", "xterm-256color", 1);
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
        termios mode{};
        tcgetattr(0, &mode);
        cfmakeraw(&mode);
        tcsetattr(0, TCSANOW, &mode);
        char byte;
        while (read(0, &byte, 1) == 1) {
            if (write(1, &byte, 1) != 1) break;
        }
        _exit(0);
    }
    return child;
}

// Reads what is there within timeoutMs; answers the terminal queries as a terminal would.
std::string readSome(int master, int timeoutMs) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return {};
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return {};
    const std::string got(buffer, static_cast<std::size_t>(n));
    if (got.find("\x1b[6n") != std::string::npos) {
        const std::string_view answer = "\x1b[1;1R\x1b[?62;22c";
        if (write(master, answer.data(), answer.size()) < 0) return got;
    }
    return got;
}

void drain(int master, int quietMs) {
    while (!readSome(master, quietMs).empty()) {
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Microseconds from one key to the first byte of its echo; negative when none came.
double echoTime(const Child& child, char key) {
    const auto typed = Clock::now();
    if (write(child.master, &key, 1) != 1) return -1;
    if (readSome(child.master, 2000).empty()) return -1;
    const double time = std::chrono::duration<double, std::micro>(Clock::now() - typed).count();
    drain(child.master, 2);
    return time;
}

void stop(const Child& child) {
    kill(child.pid, SIGTERM);
    int status;
    waitpid(child.pid, &status, 0);
    close(child.master);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [samples]\n", argv[0]);
        return 2;
    }
    const int samples = argc > 2 ? std::atoi(argv[2]) : 2000;
    Child program = start(argv[1]);
    Child yardstick = start(nullptr);
    // The first screen, after the start-up's queries.
    drain(program.master, 300);
    drain(yardstick.master, 100);
    // In turn, so that both see the same load of a shared machine.
    std::vector<double> programTimes;
    std::vector<double> yardstickTimes;
    const char keys[2] = {'1', '\x7f'};
    for (int i = 0; i < samples; ++i) {
        const double a = echoTime(program, keys[i % 2]);
        const double b = echoTime(yardstick, keys[i % 2]);
        if (a < 0 || b < 0) break;
        programTimes.push_back(a);
        yardstickTimes.push_back(b);
    }
    stop(program);
    stop(yardstick);
    if (programTimes.size() < 10 || yardstickTimes.size() < 10) {
        std::fprintf(stderr, "no echo\n");
        return 1;
    }
    const double a = median(programTimes);
    const double b = median(yardstickTimes);
    std::printf("key echo, median of %zu: program %.1f us, raw-mode echo %.1f us, ratio %.2fx\n",
                programTimes.size(), a, b, a / b);
    return 0;
}
