// The console runs: starts geotime1.exe on the console this program shares, types exact key
// records into the console's input with WriteConsoleInputW, and reads every cell, attribute and
// the cursor back with ReadConsoleOutputW and GetConsoleCursorInfo.
//
//   console_driver PROGRAM SCREENS_DIR
//
// Runs the cases that fit the console's width (the script starts it at 80 and at 40 columns);
// prints one line per case and exits with 1 when any failed. The cases that end on a whole
// screen compare it, every cell's character and attribute and the cursor, with the expected
// screens of SCREENS_DIR (tests/data/screens).

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screen.h"

namespace {

// The program's screen: the console window's cells, and the cursor.
struct Screen {
    int columns = 0;
    int rows = 0;
    std::vector<CHAR_INFO> cells;
    COORD cursor{};
    CONSOLE_CURSOR_INFO cursorInfo{};

    std::string row(int r) const {  // r from 1; code page 437 glyphs of ASCII are ASCII
        std::string text;
        for (int c = 0; c < columns; ++c) {
            const WCHAR w = cells[static_cast<std::size_t>((r - 1) * columns + c)].Char.UnicodeChar;
            text += w < 128 ? static_cast<char>(w) : '?';
        }
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    WORD attribute(int r, int c) const {
        return cells[static_cast<std::size_t>((r - 1) * columns + (c - 1))].Attributes;
    }
    bool operator==(const Screen& o) const {
        if (columns != o.columns || rows != o.rows || cursor.X != o.cursor.X ||
            cursor.Y != o.cursor.Y || cursorInfo.bVisible != o.cursorInfo.bVisible ||
            cursorInfo.dwSize != o.cursorInfo.dwSize) {
            return false;
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].Char.UnicodeChar != o.cells[i].Char.UnicodeChar ||
                cells[i].Attributes != o.cells[i].Attributes) {
                return false;
            }
        }
        return true;
    }
    // Text rows, then each row's attributes as runs "attribute*count", then the cursor.
    std::string dump() const {
        std::ostringstream out;
        for (int r = 1; r <= rows; ++r) out << '|' << row(r) << '\n';
        for (int r = 1; r <= rows; ++r) {
            out << r << ':';
            for (int c = 1; c <= columns;) {
                int n = 1;
                while (c + n <= columns && attribute(r, c + n) == attribute(r, c)) ++n;
                char run[16];
                std::snprintf(run, sizeof run, " %02X*%d", attribute(r, c), n);
                out << run;
                c += n;
            }
            out << '\n';
        }
        out << "cursor " << cursor.Y + 1 << ',' << cursor.X + 1 << " size " << cursorInfo.dwSize
            << (cursorInfo.bVisible ? " shown" : " hidden") << '\n';
        return out.str();
    }
};

// The screen as the expected screens compare it.
expected_screen::Shown shownOn(const Screen& screen, bool blanksByBackground) {
    expected_screen::Shown shown;
    shown.blanksShowBackgroundOnly = blanksByBackground;
    shown.rows = screen.rows;
    shown.row = [&screen](int r) { return screen.row(r); };
    shown.attribute = [&screen](int r, int c) {
        const WORD attribute = screen.attribute(r, c);
        return attribute > 0xFF ? -1 : static_cast<int>(attribute);
    };
    shown.cursor = {screen.cursor.Y + 1, screen.cursor.X + 1};
    return shown;
}

// The state that a run must give back.
struct ConsoleState {
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    CONSOLE_CURSOR_INFO cursor{};
    WORD attribute = 0;
    UINT codePage = 0;
    CONSOLE_SCREEN_BUFFER_INFOEX looks{};  // sizes and colour table
    std::string text() const {
        char buffer[512];
        int n = std::snprintf(buffer, sizeof buffer,
                              "in %lX out %lX cursor %lu %d attr %X cp %u buffer %dx%d window "
                              "%d,%d-%d,%d colours",
                              inputMode, outputMode, cursor.dwSize, cursor.bVisible, attribute,
                              codePage, looks.dwSize.X, looks.dwSize.Y, looks.srWindow.Left,
                              looks.srWindow.Top, looks.srWindow.Right, looks.srWindow.Bottom);
        for (COLORREF c : looks.ColorTable) {
            n +=
                std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), " %06lX", c);
        }
        return buffer;
    }
    bool operator==(const ConsoleState& o) const { return text() == o.text(); }
};

HANDLE conin;
HANDLE conout;

ConsoleState stateNow() {
    ConsoleState s;
    GetConsoleMode(conin, &s.inputMode);
    GetConsoleMode(conout, &s.outputMode);
    GetConsoleCursorInfo(conout, &s.cursor);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(conout, &info);
    s.attribute = info.wAttributes;
    s.codePage = GetConsoleOutputCP();
    s.looks.cbSize = sizeof s.looks;
    GetConsoleScreenBufferInfoEx(conout, &s.looks);
    return s;
}

Screen readScreen() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(conout, &info);
    Screen s;
    s.columns = info.srWindow.Right - info.srWindow.Left + 1;
    s.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    s.cells.resize(static_cast<std::size_t>(s.columns * s.rows));
    SMALL_RECT region = info.srWindow;
    ReadConsoleOutputW(conout, s.cells.data(),
                       {static_cast<SHORT>(s.columns), static_cast<SHORT>(s.rows)}, {0, 0},
                       &region);
    s.cursor = {static_cast<SHORT>(info.dwCursorPosition.X - info.srWindow.Left),
                static_cast<SHORT>(info.dwCursorPosition.Y - info.srWindow.Top)};
    GetConsoleCursorInfo(conout, &s.cursorInfo);
    return s;
}

// The colour tables: the standard one that the program loads, and one of a user's, which it
// must give back (Windows 10's default).
constexpr COLORREF standardColours[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA, 0x0055AA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};
constexpr COLORREF usersColours[16] = {
    0x0C0C0C, 0xDA3700, 0x0EA113, 0xDD963A, 0x1F0FC5, 0x981788, 0x009CC1, 0xCCCCCC,
    0x767676, 0xFF783B, 0x0CC616, 0xD6D661, 0x5648E7, 0x9E00B4, 0xA5F1F9, 0xF2F2F2,
};

bool hasColours(const COLORREF (&table)[16]) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    GetConsoleScreenBufferInfoEx(conout, &info);
    return std::memcmp(info.ColorTable, table, sizeof table) == 0;
}

void setColours(const COLORREF (&table)[16]) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    GetConsoleScreenBufferInfoEx(conout, &info);
    std::memcpy(info.ColorTable, table, sizeof table);
    ++info.srWindow.Right;  // taken as exclusive, as the program does it
    ++info.srWindow.Bottom;
    SetConsoleScreenBufferInfoEx(conout, &info);
}

// A blank window in light grey on black, the cursor at the top left, as a fresh console.
void clearConsole() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(conout, &info);
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(conout, L' ', cells, {0, 0}, &done);
    FillConsoleOutputAttribute(conout, 0x07, cells, {0, 0}, &done);
    SetConsoleTextAttribute(conout, 0x07);
    SetConsoleCursorPosition(conout, {0, 0});
    FlushConsoleInputBuffer(conin);
}

// Key records. The keys' scan codes and virtual keys are those of a US keyboard.
constexpr DWORD shiftHeld = SHIFT_PRESSED, ctrlHeld = LEFT_CTRL_PRESSED, grey = ENHANCED_KEY;

struct KeySpec {
    WORD virtualKey;
    WORD scan;
    WCHAR character;
    DWORD control;
};

void pushKey(std::vector<INPUT_RECORD>& out, const KeySpec& k) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = TRUE;
    r.Event.KeyEvent.wRepeatCount = 1;
    r.Event.KeyEvent.wVirtualKeyCode = k.virtualKey;
    r.Event.KeyEvent.wVirtualScanCode = k.scan;
    r.Event.KeyEvent.uChar.UnicodeChar = k.character;
    r.Event.KeyEvent.dwControlKeyState = k.control;
    out.push_back(r);
    r.Event.KeyEvent.bKeyDown = FALSE;
    out.push_back(r);
}

// A named key, as in "{Home}".
bool namedKey(std::string_view name, KeySpec& k) {
    struct Named {
        const char* name;
        KeySpec key;
    };
    static const Named keys[] = {
        {"Enter", {VK_RETURN, 0x1C, 13, 0}},
        {"Esc", {VK_ESCAPE, 0x01, 27, 0}},
        {"EscNoChar", {VK_ESCAPE, 0x01, 0, 0}},
        {"Bksp", {VK_BACK, 0x0E, 8, 0}},
        {"Tab", {VK_TAB, 0x0F, 9, 0}},
        {"Home", {VK_HOME, 0x47, 0, grey}},
        {"End", {VK_END, 0x4F, 0, grey}},
        {"Left", {VK_LEFT, 0x4B, 0, grey}},
        {"Right", {VK_RIGHT, 0x4D, 0, grey}},
        {"Up", {VK_UP, 0x48, 0, grey}},
        {"Ins", {VK_INSERT, 0x52, 0, grey}},
        {"Del", {VK_DELETE, 0x53, 0, grey}},
        {"CtrlLeft", {VK_LEFT, 0x4B, 0, grey | ctrlHeld}},
        {"CtrlRight", {VK_RIGHT, 0x4D, 0, grey | ctrlHeld}},
        {"CtrlEnd", {VK_END, 0x4F, 0, grey | ctrlHeld}},
        {"CtrlC", {'C', 0x2E, 3, ctrlHeld}},
        {"CtrlT", {'T', 0x14, 20, ctrlHeld}},
        {"KeypadEnd", {VK_END, 0x4F, 0, 0}},
        {"Euro", {'E', 0x12, 0x20AC, RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED}},  // AltGr-E
    };
    for (const Named& n : keys) {
        if (name == n.name) {
            k = n.key;
            return true;
        }
    }
    return false;
}

std::vector<INPUT_RECORD> recordsOf(std::string_view keys) {
    std::vector<INPUT_RECORD> out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        KeySpec k{};
        if (keys[i] == '{') {
            const std::size_t end = keys.find('}', i);
            if (!namedKey(keys.substr(i + 1, end - i - 1), k)) {
                std::fprintf(stderr, "unknown key %.*s\n", static_cast<int>(end - i - 1),
                             keys.data() + i + 1);
            }
            i = end;
        } else {
            const auto c = static_cast<WCHAR>(keys[i]);
            const SHORT scan = VkKeyScanW(c);
            const WORD vk = static_cast<WORD>(scan & 0xFF);
            k = {vk, static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)), c,
                 (scan & 0x100) ? shiftHeld : 0};
        }
        pushKey(out, k);
    }
    return out;
}

// One step of a run: keys to type once the program waits, or a Ctrl-C sent as a control event by
// this process (wine 8 refuses to send CTRL_BREAK_EVENT: its handling is tested on its own);
// then what the screen must show while the program waits again (or after its end).
struct Check {
    int row;  // 0: none
    const char* text;
};
struct Step {
    const char* keys = "";
    bool ctrlC = false;  // sent as a control event before the keys
    Check checks[3] = {};
    int cursorRow = 0;  // 0: not checked
    int cursorColumn = 0;
    DWORD cursorSize = 0;  // 0: not checked
};

struct Case {
    const char* name;
    int columns;              // the console width the case needs
    std::vector<Step> steps;  // the last step's keys end the run
    DWORD status;             // the exit status expected
    const char* screen;       // the expected screen to compare at the end, or null
    // Standard output redirected to a file, which must equal this golden transcript; or null.
    const char* outputTranscript = nullptr;
    // Whether the screen's blanks are compared by their background alone: the blanks that an
    // erase leaves keep the typing colour, which shows only as their black background.
    bool blanksByBackground = false;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"standard run, cell by cell",
         80,
         {{"359{Enter}"}, {"59{Enter}"}, {"59{Enter}"}, {"{Enter}"}},
         0,
         "fraction_of_a_second"},
        {"editing keys",
         80,
         {{"45{Left}{Left}3{End}0", {}, {{10, "          Gradi ..... 350"}}, 10, 26, 13},
          {"{Home}{Del}{Ins}1", {}, {{10, "          Gradi ..... 150"}}, 10, 24, 50},
          {"{CtrlEnd}2{Esc}9{Bksp}1{KeypadEnd}5{CtrlLeft}{Del}{Enter}",
           {},
           {{10, "          Gradi ..... 5"}, {11, "          Minuti ...."}}},
          {"{Tab}7{EscNoChar}8{Enter}", {}, {{11, "          Minuti .... 8"}}},
          {"0{Enter}"},
          {"{Enter}"}},
         0,
         "edited_5_8_0",
         nullptr,
         true},
        {"Ctrl-T shows the key line, and hides it",
         80,
         {{"{CtrlT}",
           {},
           {{25,
             "1       2       3       4       5       6       7       8       9"
             "       10"}}},
          {"{CtrlT}", {}, {{25, ""}}},
          {"{CtrlC}"},
          {"x"}},
         130,
         nullptr},
        {"a refused line asks again",
         80,
         {{"1a{Enter}", {}, {{11, ""}, {12, "Redo from start"}, {13, "          Gradi ....."}}},
          {"15{Enter}0{Enter}0{Enter}"},
          {"{Enter}"}},
         0,
         "refused_line"},
        {"Ctrl-C is a key: *Break* and the end prompt",
         80,
         {{"12{CtrlC}",
           {},
           {{10, "          Gradi ..... 12*Break*"}, {11, "Hit any key to return to system"}}},
          {"{Euro}", {}, {{12, ""}}, 12, 1}},  // any key ends it, one without a PC code too
         130,
         nullptr},
        // Like SIGINT from another process on POSIX: nothing written, the console put back.
        {"Ctrl-C from another process ends the run at once",
         80,
         {{"7", false, {{10, "          Gradi ..... 7"}}},
          {"", true, {{10, "          Gradi ..... 7"}}}},
         130,
         nullptr},
        {"standard output redirected: the typed lines on the screen, the rest in the file",
         80,
         {{"15{Enter}", {}, {{1, "15"}}}, {"0{Enter}"}, {"0{Enter}", {}, {{3, "0"}}}, {"{Enter}"}},
         0,
         nullptr,
         "standard_lf.out"},
        {"the 40-column screen",
         40,
         {{"90{Enter}"}, {"0{Enter}"}, {"0{Enter}"}, {"{Enter}"}},
         0,
         "columns_40"},
    };
    return table;
}

// Whether the end prompt shows: it waits for a key with the cursor hidden.
bool showsEndPrompt(const Screen& screen) {
    for (int r = 1; r <= screen.rows; ++r) {
        if (screen.row(r).find("Hit any key to return to system") != std::string::npos) return true;
    }
    return false;
}

// The program waits for a key: its cursor shows (or the end prompt), the input it was given is
// taken, the screen differs from `before` (where given: the keys typed show) and has stayed the
// same for a while. False when the process ended or the wait took too long.
bool waitIdle(HANDLE process, Screen& seen, const Screen* before = nullptr) {
    constexpr int stableTurns = 10, pollMs = 10, limitMs = 10000;
    int stable = 0;
    bool changed = before == nullptr;
    Screen last = readScreen();
    for (int waited = 0; waited < limitMs; waited += pollMs) {
        if (WaitForSingleObject(process, pollMs) == WAIT_OBJECT_0) return false;
        DWORD pending = 1;
        GetNumberOfConsoleInputEvents(conin, &pending);
        Screen now = readScreen();
        changed = changed || !(now == *before);
        const bool waits = now.cursorInfo.bVisible || showsEndPrompt(now);
        stable = (changed && now == last && pending == 0 && waits) ? stable + 1 : 0;
        last = std::move(now);
        if (stable >= stableTurns) {
            seen = last;
            return true;
        }
    }
    seen = last;
    return false;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs one case; empty when it passed, else what went wrong.
std::string runCase(const Case& c, const std::string& program, const std::string& screens) {
    clearConsole();
    setColours(usersColours);
    const bool coloursKept = hasColours(usersColours);
    const ConsoleState before = stateNow();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    wchar_t outputPath[MAX_PATH] = L"";
    HANDLE output = INVALID_HANDLE_VALUE;
    if (c.outputTranscript) {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"geo", 0, outputPath);
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        output = CreateFileW(outputPath, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                             0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = conin;
        startup.hStdOutput = output;
        startup.hStdError = conout;
    }
    PROCESS_INFORMATION child{};
    std::wstring commandLine(program.begin(), program.end());
    commandLine = L"\"" + commandLine + L"\"";
    // In this process's group: a new group would start with Ctrl-C events ignored.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr,
                        c.outputTranscript != nullptr, 0, nullptr, nullptr, &startup, &child)) {
        return "cannot start the program";
    }
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    std::string problems;
    const auto complain = [&problems](const std::string& what) { problems += what + "; "; };
    Screen seen;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        const std::string at = "step " + std::to_string(i + 1) + ": ";
        if (!waitIdle(child.hProcess, seen)) {
            complain(at + "the program did not wait for keys");
            break;
        }
        // Wine's console in a terminal has no colour table: it reports zeros and keeps none.
        if (i == 0 && coloursKept && !hasColours(standardColours)) {
            complain("the standard colours are not loaded");
        }
        if (step.ctrlC) {
            // Group 0: every process of the console; this one ignores it.
            if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
                complain(at + "no control event, error " + std::to_string(GetLastError()));
            }
        }
        const std::vector<INPUT_RECORD> records = recordsOf(step.keys);
        DWORD written = 0;
        if (!records.empty()) {
            WriteConsoleInputW(conin, records.data(), static_cast<DWORD>(records.size()), &written);
        }
        const bool last = i + 1 == c.steps.size();
        // Every step but the last changes the screen: its keys show.
        const Screen typedOn = seen;
        const bool waiting = last ? WaitForSingleObject(child.hProcess, 10000) == WAIT_OBJECT_0
                                  : waitIdle(child.hProcess, seen, &typedOn);
        if (last) seen = readScreen();
        if (!waiting && !last) {
            complain(at + "the program ended or hung after its keys");
            break;
        }
        for (const Check& check : step.checks) {
            if (check.row == 0) continue;
            if (seen.row(check.row) != check.text) {
                complain(at + "row " + std::to_string(check.row) + " is '" + seen.row(check.row) +
                         "', expected '" + check.text + "'");
            }
        }
        if (step.cursorRow &&
            (seen.cursor.Y + 1 != step.cursorRow || seen.cursor.X + 1 != step.cursorColumn)) {
            complain(at + "cursor at " + std::to_string(seen.cursor.Y + 1) + "," +
                     std::to_string(seen.cursor.X + 1));
        }
        if (step.cursorSize && seen.cursorInfo.dwSize != step.cursorSize) {
            complain(at + "cursor size " + std::to_string(seen.cursorInfo.dwSize));
        }
        if (!problems.empty() && problems.find('|') == std::string::npos) {
            complain(at + "the screen:\n" + seen.dump());
        }
    }
    if (WaitForSingleObject(child.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 99);
        complain("the program did not end");
    }
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    if (status != c.status) {
        complain("status " + std::to_string(status) + ", expected " + std::to_string(c.status));
    }
    if (c.outputTranscript) {
        char path[MAX_PATH];
        WideCharToMultiByte(CP_ACP, 0, outputPath, -1, path, MAX_PATH, nullptr, nullptr);
        const std::string golden = screens + "/../../golden/" + c.outputTranscript;
        if (readFile(path) != readFile(golden)) complain("standard output differs from " + golden);
        DeleteFileW(outputPath);
    }
    const ConsoleState after = stateNow();
    if (!(after == before)) complain("console " + after.text() + ", was " + before.text());
    if (c.screen) {
        const Screen now = readScreen();
        try {
            const std::string differences = expected_screen::differences(
                expected_screen::load(screens, c.screen), shownOn(now, c.blanksByBackground));
            if (!differences.empty()) {
                complain(std::string("the screen differs from ") + c.screen + ":\n" + differences +
                         now.dump());
            }
        } catch (const std::exception& e) {
            complain(e.what());
        }
    }
    return problems;
}

BOOL WINAPI ignoreControl(DWORD) {
    return TRUE;  // the control events are for the program under test
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: console_driver PROGRAM SCREENS_DIR\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string screens = argv[2];
    SetConsoleCtrlHandler(ignoreControl, TRUE);
    // Inheritable, for a program started with standard handles of its own.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    conin = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inherited, OPEN_EXISTING, 0, nullptr);
    conout = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    if (conin == INVALID_HANDLE_VALUE || conout == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "console_driver needs a console\n");
        return 2;
    }
    const int columns = readScreen().columns;
    int failures = 0;
    int ran = 0;
    std::string report;
    for (const Case& c : cases()) {
        if (c.columns != columns) continue;
        ++ran;
        const std::string problems = runCase(c, program, screens);
        if (problems.empty()) {
            report += "ok   " + std::string(c.name) + "\n";
        } else {
            ++failures;
            report += "FAIL " + std::string(c.name) + ": " + problems + "\n";
        }
    }
    clearConsole();
    setColours(standardColours);
    // The report goes to a file the script names, or standard error: the console is the test's.
    std::fprintf(stderr, "%s%d console runs at %d columns, %d failed\n", report.c_str(), ran,
                 columns, failures);
    return failures == 0 && ran > 0 ? 0 : 1;
}
