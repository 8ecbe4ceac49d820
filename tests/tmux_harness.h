#pragma once
// tmux as a real terminal for the tests: a server of the test's own on a private socket, one
// session of a given size whose pane runs an interactive shell without line editing, keys sent
// with send-keys, the pane read back with capture-pane, and tmux's own view of the terminal's
// modes. Every wait polls with a deadline. Header-only; needs the tmux program and nothing else.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "expected_screen.h"

extern char** environ;

namespace tmux_harness {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The prompt of the pane's shell; a row that starts with it is the shell waiting for a command.
inline constexpr std::string_view prompt = "$ ";

// The output and exit status of a command run to its end; status -1 when it did not exit.
struct CommandResult {
    std::string output;
    int status = -1;
};

// Runs argv (found on PATH) with standard output read back and standard error discarded.
inline CommandResult runCommand(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    CommandResult result;
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    return result;
}

inline bool tmuxAvailable() {
    return runCommand({"tmux", "-V"}).status == 0;
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The modes that tmux keeps for the pane: autowrap (DECAWM), keypad application mode (DECKPAM),
// cursor keys in application mode (DECCKM), the cursor shown (DECTCEM).
struct Modes {
    bool wrap = true;
    bool keypad = false;
    bool keypadCursor = false;
    bool cursor = true;
    bool operator==(const Modes&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Modes& m) {
    return out << "wrap " << m.wrap << " keypad " << m.keypad << " cursor keys " << m.keypadCursor
               << " cursor " << m.cursor;
}

struct Options {
    int columns = 80;
    int rows = 25;
    // The environment of the pane's shell and of what it runs, besides PATH and HOME.
    std::vector<std::string> environment{"TERM=tmux-256color", "LANG=C.UTF-8"};
};

// One tmux server with one session, ended with the object.
class Tmux {
public:
    explicit Tmux(const Options& options = {}) : options(options) {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/geotime-tmux-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (!made) throw std::runtime_error("mkdtemp");
        directory = made;
        socket = directory + "/socket";
        const std::string config = directory + "/tmux.conf";
        // No status line: the pane is the whole window. A dead pane stays, so that its screen
        // and modes can be read after its shell ended. Keys sent reach the pane at once.
        std::ofstream(config) << "set -g status off\n"
                                 "set -g remain-on-exit on\n"
                                 "set -sg escape-time 0\n"
                                 "set -g history-limit 100\n";
        std::ofstream(path("record.sh"))
            << "d=$(dirname \"$0\")\n"
               // The terminal's interrupt key reaches this script too: it must go on to the
               // record. A trap, unlike an ignored signal, leaves the command its default.
               "trap : INT QUIT\n"
               "rm -f \"$d/pid\" \"$d/status\" \"$d/stty.before\" \"$d/stty.after\"\n"
               "stty -g > \"$d/stty.before\"\n"
               "sh -c 'echo $$ > \"$0\"; exec \"$@\"' \"$d/pid\" \"$@\"\n"
               "echo $? > \"$d/status\"\n"
               "stty -g > \"$d/stty.after\"\n";
        std::string shell = "exec env -i PATH=/usr/bin:/bin";
        shell.append(" HOME=").append(quoted(directory)).append(" HISTFILE=/dev/null");
        shell.append(" PS1=").append(quoted(std::string(prompt)));
        for (const std::string& entry : options.environment)
            shell.append(" ").append(quoted(entry));
        shell.append(" bash --norc --noprofile --noediting -i");
        const CommandResult started =
            tmux({"-f", config, "new-session", "-d", "-c", directory, "-x",
                  std::to_string(options.columns), "-y", std::to_string(options.rows), shell});
        if (started.status != 0) throw std::runtime_error("tmux new-session");
        if (!waitForPrompt()) throw std::runtime_error("no shell prompt in the tmux pane");
    }
    ~Tmux() {
        tmux({"kill-server"});
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // A private directory for the test's files, removed with the server.
    const std::string& dir() const { return directory; }
    std::string path(const std::string& name) const { return directory + "/" + name; }

    // A tmux command on this server.
    CommandResult tmux(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"tmux", "-S", socket});
        return runCommand(arguments);
    }

    // Keys by tmux's names (Enter, C-c, Escape, Up, ...).
    void sendKeys(const std::vector<std::string>& keys) const {
        std::vector<std::string> arguments{"send-keys", "-t", target};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        tmux(arguments);
    }
    // Text typed as it is, byte for byte (no key names).
    void type(const std::string& text) const { tmux({"send-keys", "-t", target, "-l", text}); }
    // Bytes as they are, given in hexadecimal ("e2 82 ac"): also what is no key and no text.
    void sendBytes(const std::string& hex) const {
        std::vector<std::string> arguments{"send-keys", "-t", target, "-H"};
        std::istringstream bytes(hex);
        for (std::string byte; bytes >> byte;) arguments.push_back(byte);
        tmux(arguments);
    }
    // A command line for the pane's shell, with Enter.
    void command(const std::string& line) const {
        type(line);
        sendKeys({"Enter"});
    }

    // The pane's rows, trailing blanks dropped, each ending with LF; with escapes, the colours
    // and attributes as sequences too.
    std::string capture(bool escapes = false) const {
        std::vector<std::string> arguments{"capture-pane", "-p", "-t", target};
        if (escapes) arguments.push_back("-e");
        return tmux(arguments).output;
    }
    // Row r of the pane, from 1.
    std::string row(int r) const {
        std::istringstream lines(capture());
        std::string line;
        for (int i = 1; std::getline(lines, line); ++i) {
            if (i == r) return line;
        }
        return "";
    }
    // The pane's text as it is now, to compare with an expected screen (tmux shows no colours
    // here), and the cursor unless withCursor is false.
    expected_screen::Shown shown(bool withCursor = true) const {
        auto rows = std::make_shared<std::vector<std::string>>();
        std::istringstream lines(capture());
        for (std::string line; std::getline(lines, line);) rows->push_back(line);
        expected_screen::Shown shown;
        shown.rows = options.rows;
        shown.row = [rows](int r) {
            return r <= static_cast<int>(rows->size()) ? (*rows)[static_cast<std::size_t>(r - 1)]
                                                       : std::string();
        };
        if (withCursor) shown.cursor = cursor();
        return shown;
    }
    // A format of the pane (display -p), without its line end.
    std::string format(const std::string& text) const {
        std::string out = tmux({"display", "-p", "-t", target, text}).output;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    Modes modes() const {
        std::istringstream flags(
            format("#{wrap_flag} #{keypad_flag} #{keypad_cursor_flag} #{cursor_flag}"));
        int wrap = -1, keypad = -1, keypadCursor = -1, cursor = -1;
        flags >> wrap >> keypad >> keypadCursor >> cursor;
        return {wrap == 1, keypad == 1, keypadCursor == 1, cursor == 1};
    }
    // The cursor, from 1: {row, column}.
    std::pair<int, int> cursor() const {
        std::istringstream at(format("#{cursor_y} #{cursor_x}"));
        int y = -1, x = -1;
        at >> y >> x;
        return {y + 1, x + 1};
    }

    // From now on every byte written to the pane's terminal is also appended to dir()/name.
    void recordOutput(const std::string& name) const {
        tmux({"pipe-pane", "-t", target, "-o", "cat >> " + quoted(path(name))});
    }

    // Changes the window's size; the pane's program gets SIGWINCH.
    void resize(int columns, int rows) {
        options.columns = columns;
        options.rows = rows;
        tmux({"resize-window", "-t", target, "-x", std::to_string(columns), "-y",
              std::to_string(rows)});
    }

    // Polls done() until it holds (true) or the timeout passes (false).
    static bool waitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = 10000ms) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (done()) return true;
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
    }
    // The pane's text with the rows that the terminal wrapped joined again.
    std::string joinedText() const {
        return tmux({"capture-pane", "-p", "-J", "-t", target}).output;
    }
    // Waits until text shows, also across a row that the terminal wrapped.
    bool waitForText(std::string_view text, std::chrono::milliseconds timeout = 10000ms) const {
        return waitUntil([&] { return joinedText().find(text) != std::string::npos; }, timeout);
    }
    // Whether the shell waits for a command: its prompt alone on the cursor's row.
    bool atPrompt() const {
        const auto [r, c] = cursor();
        return row(r) == std::string(prompt).substr(0, prompt.size() - 1) &&
               c == static_cast<int>(prompt.size()) + 1;
    }
    bool waitForPrompt(std::chrono::milliseconds timeout = 10000ms) const {
        return waitUntil([&] { return atPrompt(); }, timeout);
    }
    // Waits until the file exists and is not empty.
    bool waitForFile(const std::string& name, std::chrono::milliseconds timeout = 10000ms) const {
        return waitUntil([&] { return !fileText(path(name)).empty(); }, timeout);
    }

    // A command line that runs command (words for the shell) with its process id in dir()/pid,
    // the terminal's modes (stty -g) before and after it in dir()/stty.before and stty.after, and
    // its status as a shell shows it in dir()/status. A shell script of its own runs it, so that
    // no end of the command (SIGINT included, also from the terminal's key) cuts the record
    // short; the files are written afresh.
    std::string recorded(const std::string& command) const {
        return "sh " + quoted(path("record.sh")) + " " + command;
    }
    // The process id that recorded() wrote, once it is there.
    std::optional<pid_t> recordedPid(std::chrono::milliseconds timeout = 10000ms) const {
        if (!waitUntil([&] { return fileText(path("pid")).find('\n') != std::string::npos; },
                       timeout)) {
            return std::nullopt;
        }
        return static_cast<pid_t>(std::stol(fileText(path("pid"))));
    }
    // Runs program from the shell through recorded() and waits until the screen shows text; the
    // program's process id, or empty when it did not start or never showed the text.
    std::optional<pid_t> runRecordedUntil(const std::string& program, std::string_view text) const {
        command(recorded(program));
        const auto pid = recordedPid();
        if (!pid || !waitForText(text)) return std::nullopt;
        return pid;
    }
    // The status that recorded() wrote, once the command and the stty after it have ended.
    std::optional<int> recordedStatus(std::chrono::milliseconds timeout = 10000ms) const {
        if (!waitUntil([&] { return !fileText(path("stty.after")).empty(); }, timeout)) {
            return std::nullopt;
        }
        return std::stoi(fileText(path("status")));
    }
    // Waits until process pid blocks waiting for input (poll, select, or a read of the
    // terminal), as a program does when it waits for a key, or is stopped. Linux: the kernel's
    // wait channel.
    static bool waitUntilWaitingForInput(pid_t pid, std::chrono::milliseconds timeout = 10000ms) {
        return waitUntil(
            [&] {
                const std::string channel = fileText("/proc/" + std::to_string(pid) + "/wchan");
                return channel.find("poll") != std::string::npos ||
                       channel.find("select") != std::string::npos || channel == "wait_woken" ||
                       channel == "n_tty_read" || channel == "do_signal_stop";
            },
            timeout);
    }
    bool sttyUnchanged() const {
        const std::string before = fileText(path("stty.before"));
        return !before.empty() && before == fileText(path("stty.after"));
    }

    // A word quoted for the shell.
    static std::string quoted(const std::string& word) {
        std::string out = "'";
        for (char c : word) {
            if (c == '\'') {
                out += "'\\''";
            } else {
                out += c;
            }
        }
        return out + "'";
    }

private:
    Options options;
    std::string directory;
    std::string socket;
    const std::string target = "0";  // the only session's active pane
};

}  // namespace tmux_harness
