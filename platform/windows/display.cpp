#include "platform/windows/display.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/windows/console.h"

namespace platform {
namespace {

// A PC attribute's bit 7 makes the character blink. The console has no blinking cells: there
// the bit is a bright background, a colour the program never asked for. The blink is dropped and
// the character keeps its colours, steady.
WORD consoleAttribute(std::uint8_t attribute) {
    return static_cast<WORD>(attribute & ~pc::blinkBit);
}

// The standard palette in the console's order, which is the PC's.
constexpr std::array<COLORREF, 16> standardColours = [] {
    std::array<COLORREF, 16> colours{};
    for (std::size_t n = 0; n < colours.size(); ++n) {
        const std::uint32_t rgb = pc::standardPalette[n];
        colours[n] = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    return colours;
}();

int width(const SMALL_RECT& r) {
    return r.Right - r.Left + 1;
}
int height(const SMALL_RECT& r) {
    return r.Bottom - r.Top + 1;
}

}  // namespace

WindowsDisplay::WindowsDisplay(WindowsConsole& console)
    : CellDisplay(80, 25), console(console), output(console.output()) {}

DWORD WindowsDisplay::cursorPercent(CursorShape shape) {
    const int lines =
        std::clamp(cursorEndLine(shape) - cursorStartLine(shape) + 1, 1, cursorScanLines);
    return static_cast<DWORD>((lines * 100 + cursorScanLines / 2) / cursorScanLines);
}

CursorShape WindowsDisplay::shapeOfPercent(DWORD percent) {
    const int lines =
        std::clamp(static_cast<int>((percent * cursorScanLines + 50) / 100), 1, cursorScanLines);
    return static_cast<CursorShape>(((cursorScanLines - lines) << 8) | (cursorScanLines - 1));
}

std::optional<DisplayState> WindowsDisplay::query() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info)) return std::nullopt;
    window = info.srWindow;
    CONSOLE_CURSOR_INFO cursor{};
    if (!GetConsoleCursorInfo(output, &cursor)) cursor = {25, TRUE};
    // A window of fewer rows than the screen shows it clipped.
    DisplayState state;
    state.columns = pc::fitColumns(width(window));
    state.rows = pc::fitRows(height(window));
    state.cursorRow = std::clamp(info.dwCursorPosition.Y - window.Top + 1, 1, height(window));
    state.cursorColumn = std::clamp(info.dwCursorPosition.X - window.Left + 1, 1, width(window));
    state.cursorShape = shapeOfPercent(cursor.dwSize);
    if (!cursor.bVisible) state.cursorShape |= cursorOffBit;
    // The console's cursor stays where it is until the screen places it.
    start(state.columns, state.rows,
          Cursor{state.cursorRow, state.cursorColumn, state.cursorShape, cursor.bVisible != 0,
                 false});
    cursorSize = cursor.dwSize;
    sentInfo = cursor;
    sentAt = info.dwCursorPosition;
    return state;
}

COORD WindowsDisplay::at(int row, int column) const {
    return {static_cast<SHORT>(window.Left + column - 1), static_cast<SHORT>(window.Top + row - 1)};
}

CellSize WindowsDisplay::deviceSize() const {
    return {width(window), height(window)};
}

void WindowsDisplay::putRun(int row, int column, std::string_view bytes, std::uint8_t attribute) {
    CellDisplay::putRun(row, column, bytes, attribute);
    if (row > height(window) || column > width(window)) return;
    const std::size_t shown =
        std::min(bytes.size(), static_cast<std::size_t>(width(window) - column + 1));
    if (shown == 0) return;
    cells.resize(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        cells[i].Char.UnicodeChar =
            static_cast<WCHAR>(cp437::toUnicode(static_cast<std::uint8_t>(bytes[i])));
        cells[i].Attributes = consoleAttribute(attribute);
    }
    const COORD start = at(row, column);
    const auto last = static_cast<SHORT>(start.X + static_cast<SHORT>(shown) - 1);
    SMALL_RECT region{start.X, start.Y, last, start.Y};
    // A failed write leaves the screen as it was: nothing else can be done about it.
    WriteConsoleOutputW(output, cells.data(), {static_cast<SHORT>(shown), 1}, {0, 0}, &region);
}

void WindowsDisplay::scrollUp(int top, int bottom, std::uint8_t fillAttribute) {
    CellDisplay::scrollUp(top, bottom, fillAttribute);
    bottom = std::min(bottom, height(window));
    if (top > bottom) return;
    if (top == bottom) {
        blankRows(top, bottom, fillAttribute);
        return;
    }
    const SMALL_RECT moved{window.Left, static_cast<SHORT>(window.Top + top), window.Right,
                           static_cast<SHORT>(window.Top + bottom - 1)};
    const SMALL_RECT clip{window.Left, static_cast<SHORT>(window.Top + top - 1), window.Right,
                          static_cast<SHORT>(window.Top + bottom - 1)};
    CHAR_INFO fill{};
    fill.Char.UnicodeChar = L' ';
    fill.Attributes = consoleAttribute(fillAttribute);
    ScrollConsoleScreenBufferW(output, &moved, &clip, at(top, 1), &fill);
}

void WindowsDisplay::blank(int top, int bottom, std::uint8_t fillAttribute) {
    CellDisplay::blank(top, bottom, fillAttribute);
    blankRows(top, bottom, fillAttribute);
}

// The whole width of the window, beyond the screen's columns too.
void WindowsDisplay::blankRows(int top, int bottom, std::uint8_t fillAttribute) {
    bottom = std::min(bottom, height(window));
    const auto length = static_cast<DWORD>(width(window));
    for (int row = top; row <= bottom; ++row) {
        DWORD done = 0;
        FillConsoleOutputCharacterW(output, L' ', length, at(row, 1), &done);
        FillConsoleOutputAttribute(output, consoleAttribute(fillAttribute), length, at(row, 1),
                                   &done);
    }
}

void WindowsDisplay::showCursor(int row, int column, CursorShape shape) {
    CellDisplay::showCursor(row, column, shape);
    cursorSize = cursorPercent(shape);
}

void WindowsDisplay::bell() {
    DWORD written = 0;
    WriteConsoleA(output, "\a", 1, &written, nullptr);  // the console sounds it, moving nothing
}

void WindowsDisplay::loadPalette() {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (!GetConsoleScreenBufferInfoEx(output, &info)) return;
    std::array<COLORREF, 16> found{};
    std::copy(std::begin(info.ColorTable), std::end(info.ColorTable), found.begin());
    // A console without a colour table of its own (wine's in a terminal) reports all black: one
    // that no user has, and that must never be put back.
    if (found == standardColours || found == std::array<COLORREF, 16>{}) return;
    console.keepColourTable(found);
    std::copy(standardColours.begin(), standardColours.end(), info.ColorTable);
    // The window given back is taken as exclusive of its right and bottom edges.
    ++info.srWindow.Right;
    ++info.srWindow.Bottom;
    SetConsoleScreenBufferInfoEx(output, &info);
}

std::optional<CellPosition> WindowsDisplay::sendThrough(std::string_view bytes,
                                                        std::optional<CellPosition>) {
    flush();  // the console writes them at its cursor: where they start or go on
    SetConsoleTextAttribute(output, consoleAttribute(throughAttribute()));
    writeWhole(output, bytes);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info)) return std::nullopt;
    if (width(info.srWindow) == width(window) && height(info.srWindow) == height(window)) {
        window = info.srWindow;
    }
    sentAt = info.dwCursorPosition;
    return CellPosition{info.dwCursorPosition.Y - window.Top + 1,
                        info.dwCursorPosition.X - window.Left + 1};
}

void WindowsDisplay::show(const Changes&) {
    const Cursor& cursor = this->cursor();
    const CONSOLE_CURSOR_INFO wanted{cursorSize, cursor.visible ? TRUE : FALSE};
    // A full line keeps the cursor on its last cell.
    const COORD place = cursor.placed ? at(std::min(cursor.row, height(window)),
                                           std::min(cursor.column, width(window)))
                                      : sentAt;
    const bool infoChanged =
        wanted.dwSize != sentInfo.dwSize || wanted.bVisible != sentInfo.bVisible;
    const bool moved = place.X != sentAt.X || place.Y != sentAt.Y;
    // Hidden before it moves, moved before it shows: the cursor never flashes on its way.
    if (infoChanged && !wanted.bVisible) SetConsoleCursorInfo(output, &wanted);
    if (moved) SetConsoleCursorPosition(output, place);
    if (infoChanged && wanted.bVisible) SetConsoleCursorInfo(output, &wanted);
    sentInfo = wanted;
    sentAt = place;
}

}  // namespace platform
