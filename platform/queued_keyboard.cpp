/*
 * Serves keys from a queue that the host fills: each reader calls takeWaiting before it looks, and
 * the blocking ones sleep in await only when that brought nothing they accept.
 */
#include "platform/queued_keyboard.h"

namespace platform {

KeyPress QueuedKeyboard::readKey() {
    for (;;) {
        takeWaiting();
        if (!typeAhead.empty()) {
            const KeyPress key = typeAhead.front();
            typeAhead.pop_front();
            return key;
        }
        // A codeless key may end this wait without queuing a press, hence the loop.
        await();
    }
}

bool QueuedKeyboard::keyWaiting() {
    takeWaiting();
    return !typeAhead.empty();
}

void QueuedKeyboard::waitForAnyKey() {
    for (;;) {
        takeWaiting();
        if (!typeAhead.empty()) {
            typeAhead.pop_front();
            return;
        }
        // Queued presses are used up first; the codeless count stays untouched until none is left.
        if (otherKeys > 0) {
            --otherKeys;
            return;
        }
        await();
    }
}

void QueuedKeyboard::discardPending() {
    takeWaiting();
    typeAhead.clear();
    otherKeys = 0;
    discardWaiting();
}

void QueuedKeyboard::queueKey(KeyPress key, int repeats) {
    for (int n = 0; n < repeats; ++n) typeAhead.push_back(key);
}

void QueuedKeyboard::queueCodeless(CodelessKey key) {
    if (key == CodelessKey::other) ++otherKeys;
}

void QueuedKeyboard::await() {
    beforeWait();
    waitForMore();
}

}  // namespace platform
