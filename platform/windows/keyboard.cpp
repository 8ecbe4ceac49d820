/*
 * Turns console key records and Ctrl-Break into queued key presses. The control handler, on its
 * own thread, sets an event that the constructor registers; waitForMore sleeps until that event or
 * the console's input is signalled, and takeWaiting moves what has come into the queue.
 */
#include "platform/windows/keyboard.h"

#include <array>

#include "platform/windows/control_handler.h"
#include "platform/windows/keys/key_table.h"

namespace platform {

// The event is manual-reset, so the wait in waitForMore leaves it set for takeBreak to find; with
// auto-reset that wait would swallow the break.
WindowsKeyboard::WindowsKeyboard(HANDLE input, bool takesBreak)
    : input(input), breakEvent(takesBreak ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr) {
    if (breakEvent) setBreakEvent(breakEvent);
}

WindowsKeyboard::~WindowsKeyboard() {
    if (!breakEvent) return;
    // Unregistered before it is closed, so that the handler is not left holding a closed handle.
    setBreakEvent(nullptr);
    CloseHandle(breakEvent);
}

namespace {

// The modifier keys (CodelessKey::modifier) by the console's virtual key codes.
bool isModifierKey(WORD virtualKey) {
    switch (virtualKey) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return true;
        default:
            return false;
    }
}

}  // namespace

void WindowsKeyboard::waitForMore() {
    const HANDLE waits[] = {input, breakEvent};
    // Without a break event the null second entry stays out of the wait, which would otherwise
    // fail and pass for a lost console.
    const DWORD count = breakEvent ? 2 : 1;
    if (WaitForMultipleObjects(count, waits, FALSE, INFINITE) == WAIT_FAILED) {
        // The console has gone (its close event usually ends the process first).
        terminalGone();
    }
}

void WindowsKeyboard::discardWaiting() {
    FlushConsoleInputBuffer(input);
}

void WindowsKeyboard::takeWaiting() {
    takeBreak();
    takeRecords();
}

void WindowsKeyboard::takeBreak() {
    if (breakEvent && WaitForSingleObject(breakEvent, 0) == WAIT_OBJECT_0) {
        // Reset before queueing; several breaks set before this point count as one.
        ResetEvent(breakEvent);
        queueKey(KeyPress::breakKey());
    }
}

void WindowsKeyboard::takeRecords() {
    std::array<INPUT_RECORD, 64> records;
    for (;;) {
        DWORD waiting = 0;
        // ReadConsoleInputW blocks on an empty buffer, hence the count first. 100 waiting records
        // take two rounds, 64 and 36.
        if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &got)) {
            return;
        }
        for (DWORD i = 0; i < got; ++i) {
            if (records[i].EventType != KEY_EVENT) continue;  // mouse, focus, size: not keys
            const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
            const ConsoleKeyRecord record{k.bKeyDown != 0, k.wVirtualKeyCode, k.wVirtualScanCode,
                                          static_cast<char16_t>(k.uChar.UnicodeChar),
                                          k.dwControlKeyState};
            if (const auto key = pcKeyOf(record)) {
                // A repeat count of 0 still queues one press.
                queueKey(*key, k.wRepeatCount == 0 ? 1 : k.wRepeatCount);
            } else if (k.bKeyDown) {
                queueCodeless(isModifierKey(k.wVirtualKeyCode) ? CodelessKey::modifier
                                                               : CodelessKey::other);
            }
        }
    }
}

}  // namespace platform
