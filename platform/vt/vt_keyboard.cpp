#include "platform/vt/vt_keyboard.h"

namespace platform {
namespace {

std::chrono::milliseconds ceilMilliseconds(std::chrono::steady_clock::duration d) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d);
    return ms < std::chrono::milliseconds::zero() ? std::chrono::milliseconds::zero() : ms;
}

}  // namespace

VtKeyboard::VtKeyboard(InputSource& source, std::chrono::milliseconds escDelay)
    : source(source), escDelay(escDelay) {}

KeyPress VtKeyboard::readKey() {
    for (;;) {
        if (!typeAhead.empty()) {
            const KeyPress key = typeAhead.front();
            typeAhead.pop_front();
            return key;
        }
        auto timeout = InputSource::forever;  // nothing held: wait as long as it takes
        if (decoder.pending()) {
            if (escTimedOut()) {
                pauseDecoder();
                continue;
            }
            timeout = escWaitLeft();
        }
        if (waitForInput(timeout) == Kind::timeout) pauseDecoder();
    }
}

void VtKeyboard::waitForAnyKey() {
    // A sequence cut short by the Esc timeout is a key too: the Esc key it gives, if any, is taken
    // with it.
    const auto cutShort = [this] {
        pauseDecoder();
        if (!typeAhead.empty()) typeAhead.pop_front();
    };
    for (;;) {
        if (!typeAhead.empty()) {
            typeAhead.pop_front();
            return;
        }
        auto timeout = InputSource::forever;
        if (decoder.pending()) {
            if (escTimedOut()) return cutShort();
            timeout = escWaitLeft();
        }
        const Kind came = waitForInput(timeout);
        if (came == Kind::timeout) return cutShort();
        // Bytes that are no key (a lone 0xff, a character without a code) end the wait too.
        if (came == Kind::input && typeAhead.empty() && !decoder.pending()) return;
    }
}

bool VtKeyboard::keyWaiting() {
    while (typeAhead.empty() && waitForInput(std::chrono::milliseconds::zero()) == Kind::input) {
    }
    if (typeAhead.empty() && decoder.pending() && escTimedOut()) pauseDecoder();
    return !typeAhead.empty();
}

void VtKeyboard::discardPending() {
    typeAhead.clear();
    decoded.clear();
    decoder.pause(decoded);  // a sequence begun is dropped with the rest
    decoded.clear();
    source.discard();
}

std::optional<CellPosition> VtKeyboard::awaitCursorReport(std::chrono::milliseconds timeout) {
    source.prepareForReplies();
    replies = TerminalReplies{};
    // A report's bytes can equal a function key's: they are a report only while one is awaited.
    struct Expecting {
        KeyDecoder& decoder;
        explicit Expecting(KeyDecoder& d) : decoder(d) { decoder.expectReports(true); }
        ~Expecting() { decoder.expectReports(false); }
        Expecting(const Expecting&) = delete;
        Expecting& operator=(const Expecting&) = delete;
    } expecting(decoder);
    const auto deadline = Clock::now() + timeout;
    while (!replies.attributesSeen) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        waitForInput(ceilMilliseconds(left));
    }
    return replies.cursor;
}

VtKeyboard::Kind VtKeyboard::waitForInput(std::chrono::milliseconds timeout) {
    const InputSource::Arrival arrival = source.wait(timeout);
    if (arrival.kind != Kind::input) return arrival.kind;
    if (!arrival.bytes.empty() || arrival.breakKey) lastByte = Clock::now();
    decoder.feed(arrival.bytes, decoded);
    replies.take(decoded, typeAhead);
    if (arrival.breakKey) {
        pauseDecoder();  // a sequence begun is cut short by the break
        typeAhead.push_back(KeyPress::breakKey());
    }
    return Kind::input;
}

void VtKeyboard::pauseDecoder() {
    decoder.pause(decoded);
    replies.take(decoded, typeAhead);
    // Should the decoder still hold something, the next timeout starts afresh instead of spinning.
    lastByte = Clock::now();
}

bool VtKeyboard::escTimedOut() const {
    return Clock::now() - lastByte >= escDelay;
}

std::chrono::milliseconds VtKeyboard::escWaitLeft() const {
    return ceilMilliseconds(escDelay - (Clock::now() - lastByte));
}

}  // namespace platform
