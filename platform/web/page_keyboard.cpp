#include "platform/web/page_keyboard.h"

#include <emscripten.h>

// Moves up to capacity of the page's gathered input into codes: bytes 0..255, or -1 for the
// page's Break button; returns how many.
// clang-format off
EM_JS(int, geotimePageTakeInput, (int* codes, int capacity), {
    const input = Module["geotimeInput"];
    const n = Math.min(input.length, capacity);
    for (let i = 0; i < n; ++i) HEAP32[(codes >> 2) + i] = input[i];
    input.splice(0, n);
    return n;
});
// clang-format on

namespace platform {

KeyPress PageKeyboard::readKey() {
    for (;;) {
        if (!typeAhead.empty()) {
            const KeyPress key = typeAhead.front();
            typeAhead.pop_front();
            return key;
        }
        if (takeInput()) continue;
        if (decoder.pending() && escTimedOut()) {
            pauseDecoder();
            continue;
        }
        emscripten_sleep(pollMs);
    }
}

bool PageKeyboard::keyWaiting() {
    while (typeAhead.empty() && takeInput()) {
    }
    if (typeAhead.empty() && decoder.pending() && escTimedOut()) pauseDecoder();
    return !typeAhead.empty();
}

void PageKeyboard::discardPending() {
    while (takeInput()) {
    }
    typeAhead.clear();
    decoder.pause(decoded);  // a sequence begun is dropped with the rest
    decoded.clear();
}

std::optional<CellPosition> PageKeyboard::awaitCursorReport(std::chrono::milliseconds timeout) {
    replies = TerminalReplies{};
    // A report's bytes can equal a function key's: they are a report only while one is awaited.
    decoder.expectReports(true);
    const auto deadline = Clock::now() + timeout;
    while (!replies.attributesSeen && Clock::now() < deadline) {
        if (!takeInput()) emscripten_sleep(pollMs);
    }
    decoder.expectReports(false);
    return replies.cursor;
}

bool PageKeyboard::takeInput() {
    int codes[256];
    const int n = geotimePageTakeInput(codes, 256);
    for (int i = 0; i < n; ++i) {
        if (codes[i] < 0) {
            // The Break button: the key no keyboard of a browser can send.
            pauseDecoder();
            typeAhead.push_back(KeyPress::breakKey());
        } else {
            decoder.feed(static_cast<std::uint8_t>(codes[i]), decoded);
            replies.take(decoded, typeAhead);
        }
    }
    if (n > 0) lastByte = Clock::now();
    return n > 0;
}

void PageKeyboard::pauseDecoder() {
    decoder.pause(decoded);
    replies.take(decoded, typeAhead);
    lastByte = Clock::now();
}

}  // namespace platform
