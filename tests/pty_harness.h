#pragma once
// Runs a program (or a function, in a forked child) on a pseudo-terminal in a new session and
// renders what it writes with libvterm, which also answers the terminal queries as a terminal
// would. Header-only: every pty_*_test.cpp includes it and links libvterm.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screen.h"
#include "platform/pc_display.h"

namespace pty_harness {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Options {
    int columns = 80;
    int rows = 25;
    // The child's whole environment.
    std::vector<std::string> environment{"TERM=xterm-256color", "LANG=C.UTF-8",
                                         "PATH=/usr/bin:/bin"};
    // Standard input / output from / to these files instead of the terminal, when not empty.
    std::string inputFile;
    std::string outputFile;
    // Sent to the rendered terminal before the child starts, as a terminal's own set-up.
    std::string terminalSetUp;
};

// One rendered cell: its text (UTF-8) and colours as libvterm holds them.
struct Cell {
    std::string text;
    // Palette index 0..15 of an indexed colour, -1 for the terminal's default, or 0xRRGGBB + 256
    // for a 24-bit one.
    int foreground = -1;
    int background = -1;
    bool blink = false;
};

class Session {
public:
    // Runs program with no arguments.
    static std::unique_ptr<Session> run(const std::string& program, const Options& options = {}) {
        return std::unique_ptr<Session>(new Session(options, [&program] {
            char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
            execv(program.c_str(), argv);
            _exit(127);
        }));
    }
    // Runs body in the forked child and ends the child with its result.
    static std::unique_ptr<Session> fork(const std::function<int()>& body,
                                         const Options& options = {}) {
        return std::unique_ptr<Session>(new Session(options, [&body] { _exit(body()); }));
    }

    ~Session() {
        if (pid > 0 && !status) {
            kill(pid, SIGKILL);
            int ignored;
            waitpid(pid, &ignored, 0);
        }
        if (master >= 0) close(master);
        if (heldSlave >= 0) close(heldSlave);
        vterm_free(vt);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // What the user types.
    void type(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = write(master, bytes.data(), bytes.size());
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // Reads and renders output until done() holds (true) or the timeout passes (false).
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3000ms) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (done()) return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms) return false;
            pump(std::min(left, 20ms));
        }
    }
    bool waitForText(std::string_view text, std::chrono::milliseconds timeout = 3000ms) {
        return waitUntil([&] { return screenText().find(text) != std::string::npos; }, timeout);
    }
    // Renders whatever comes until nothing has come for quiet.
    void settle(std::chrono::milliseconds quiet = 100ms) {
        while (pump(quiet)) {
        }
    }

    // Waits for the child to end, rendering its output meanwhile; its wait status.
    std::optional<int> waitExit(std::chrono::milliseconds timeout = 5000ms) {
        const auto deadline = Clock::now() + timeout;
        while (!status) {
            int raw;
            if (waitpid(pid, &raw, WNOHANG) == pid) {
                status = raw;
                break;
            }
            if (Clock::now() >= deadline) return std::nullopt;
            pump(10ms);
        }
        settle(30ms);
        return status;
    }
    // The exit status of a child that ended normally, -1 otherwise (or still running).
    std::optional<int> exitCode(std::chrono::milliseconds timeout = 5000ms) {
        const auto raw = waitExit(timeout);
        if (!raw) return std::nullopt;
        return WIFEXITED(*raw) ? WEXITSTATUS(*raw) : -1;
    }

    // Row r (from 1) as text, trailing blanks dropped.
    std::string row(int r) const {
        std::string out;
        for (int c = 1; c <= options.columns; ++c) out += cell(r, c).text;
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
    std::string screenText() const {
        std::string out;
        for (int r = 1; r <= options.rows; ++r) out += row(r) + "\n";
        return out;
    }
    Cell cell(int r, int c) const {
        VTermScreenCell raw{};
        vterm_screen_get_cell(screen, VTermPos{r - 1, c - 1}, &raw);
        Cell cell;
        if (raw.chars[0] == 0) {
            cell.text = " ";
        } else {
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i]; ++i) {
                appendUtf8(cell.text, raw.chars[i]);
            }
        }
        cell.foreground = colourOf(raw.fg, true);
        cell.background = colourOf(raw.bg, false);
        cell.blink = raw.attrs.blink != 0;
        return cell;
    }
    // The terminal cursor, from 1.
    std::pair<int, int> cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        return {pos.row + 1, pos.col + 1};
    }
    bool cursorVisible() const { return visible; }
    // VTERM_PROP_CURSORSHAPE_BLOCK or _UNDERLINE, as last set.
    int cursorShape() const { return shape; }
    bool cursorBlinks() const { return blinking; }

    // Every byte the child wrote to the terminal.
    const std::string& output() const { return bytes; }
    pid_t childPid() const { return pid; }
    // The terminal's modes now, as the child sees them.
    termios modes() const {
        termios t{};
        tcgetattr(heldSlave, &t);
        return t;
    }
    // The modes just before the child started.
    const termios& modesAtStart() const { return startModes; }

    void resize(int columns, int rows) {
        options.columns = columns;
        options.rows = rows;
        vterm_set_size(vt, rows, columns);
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master, TIOCSWINSZ, &ws);  // the kernel signals the foreground group
    }
    // The child's write system calls so far (all descriptors).
    long writeCalls() const {
        std::ifstream io("/proc/" + std::to_string(pid) + "/io");
        std::string key;
        long value = -1;
        while (io >> key >> value) {
            if (key == "syscw:") return value;
        }
        return -1;
    }
    // Ends the terminal: the child sees a hangup.
    void hangUp() {
        close(master);
        master = -1;
        close(heldSlave);
        heldSlave = -1;
    }

private:
    template <typename Child>
    Session(const Options& options, Child&& child) : options(options) {
        vt = vterm_new(options.rows, options.columns);
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        static const VTermScreenCallbacks callbacks = {
            nullptr, nullptr, nullptr, &Session::setTermProp, nullptr, nullptr, nullptr, nullptr};
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_reset(screen, 1);
        vterm_output_set_callback(vt, &Session::answer, this);
        vterm_input_write(vt, options.terminalSetUp.data(), options.terminalSetUp.size());

        int go[2];
        if (pipe(go) != 0) throw std::runtime_error("pipe");
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(options.columns);
        ws.ws_row = static_cast<unsigned short>(options.rows);
        pid = forkpty(&master, nullptr, nullptr, &ws);  // the child leads a new session
        if (pid < 0) throw std::runtime_error("forkpty");
        if (pid == 0) {
            close(go[1]);
            char byte;
            while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
            }
            close(go[0]);
            redirect(options.inputFile, 0, O_RDONLY);
            redirect(options.outputFile, 1, O_WRONLY | O_CREAT | O_TRUNC);
            clearenv();
            for (const std::string& entry : options.environment) putenv(strdup(entry.c_str()));
            child();
            _exit(127);
        }
        close(go[0]);
        // Kept open so that the modes can be read after the child ends.
        heldSlave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        tcgetattr(heldSlave, &startModes);
        if (write(go[1], "g", 1) != 1) throw std::runtime_error("start");
        close(go[1]);
    }

    static void redirect(const std::string& file, int fd, int flags) {
        if (file.empty()) return;
        const int opened = open(file.c_str(), flags, 0644);
        if (opened < 0) _exit(126);
        dup2(opened, fd);
        close(opened);
    }

    // Reads what is there within timeout; false when nothing came.
    bool pump(std::chrono::milliseconds timeout) {
        if (master < 0) return false;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
        char buffer[8192];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        bytes.append(buffer, static_cast<std::size_t>(n));
        vterm_input_write(vt, buffer, static_cast<std::size_t>(n));
        return true;
    }

    // libvterm's answers to queries go back to the program, as a terminal's would.
    static void answer(const char* s, std::size_t len, void* user) {
        auto* self = static_cast<Session*>(user);
        if (!self->answers) return;
        if (self->answersSettings) return self->type(std::string_view(s, len));
        // The answers as a terminal without DECRQSS gives them: every DCS string left out.
        std::string kept;
        for (const char c : std::string_view(s, len)) {
            if (self->inDcs) {
                if ((self->dcsEsc && c == '\\') || c == '\x9c') self->inDcs = false;
                self->dcsEsc = c == '\x1b';
            } else if (self->heldEsc) {
                self->heldEsc = false;
                if (c == 'P') {
                    self->inDcs = true;
                } else {
                    kept += '\x1b';
                    kept += c;
                }
            } else if (c == '\x1b') {
                self->heldEsc = true;
            } else if (c == '\x90') {
                self->inDcs = true;
            } else {
                kept += c;
            }
        }
        self->type(kept);
    }
    static int setTermProp(VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<Session*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->visible = val->boolean != 0;
        if (prop == VTERM_PROP_CURSORSHAPE) self->shape = val->number;
        if (prop == VTERM_PROP_CURSORBLINK) self->blinking = val->boolean != 0;
        return 1;
    }

    static int colourOf(const VTermColor& colour, bool foreground) {
        if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
            return -1;
        }
        if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
        return 256 + (colour.rgb.red << 16) + (colour.rgb.green << 8) + colour.rgb.blue;
    }
    static void appendUtf8(std::string& out, std::uint32_t c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }

public:
    // Whether the rendered terminal answers queries (a terminal that never answers: false).
    bool answers = true;
    // Whether it answers the questions about its settings (DECRQSS: the cursor style); false
    // gives a terminal that answers every other query.
    bool answersSettings = true;

private:
    Options options;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    int master = -1;
    int heldSlave = -1;
    pid_t pid = -1;
    std::optional<int> status;
    termios startModes{};
    std::string bytes;
    bool visible = true;
    int shape = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool blinking = true;
    bool heldEsc = false;  // an ESC of the answers, held until the next byte shows a DCS
    bool inDcs = false;
    bool dcsEsc = false;
};

// A PC colour of the terminal's 16; -1 for any other.
inline int pcColourOf(int terminalColour) {
    if (terminalColour < 0 || terminalColour > 15) return -1;
    return platform::pc::ansiOrder[static_cast<std::size_t>(terminalColour & 7)] |
           (terminalColour & 8);
}

// What the terminal shows, to compare with an expected screen: every cell's colours as a PC
// attribute (the foreground of a blank is not seen), and the cursor unless withCursor is false.
inline expected_screen::Shown shownOn(const Session& s, int rows, bool withCursor = true) {
    expected_screen::Shown shown;
    shown.rows = rows;
    shown.row = [&s](int r) { return s.row(r); };
    shown.attribute = [&s](int r, int c) {
        const Cell cell = s.cell(r, c);
        const int foreground = pcColourOf(cell.foreground);
        const int background = pcColourOf(cell.background);
        if (foreground < 0 || background < 0 || background > 7) return -1;
        return static_cast<int>(
            platform::pc::attributeOf(foreground + (cell.blink ? 16 : 0), background));
    };
    shown.blanksShowBackgroundOnly = true;
    if (withCursor) shown.cursor = s.cursor();
    return shown;
}

inline bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace pty_harness
