#include "platform/web/page_input.h"

#include <emscripten.h>

// Moves up to capacity of the page's gathered input into codes: bytes 0..255, or -1 for the
// page's Break button, after which it stops; returns how many.
// clang-format off
EM_JS(int, geotimePageTakeInput, (int* codes, int capacity), {
    const input = Module["geotimeInput"];
    let n = 0;
    while (n < capacity && n < input.length) {
        HEAP32[(codes >> 2) + n] = input[n];
        if (input[n++] < 0) break;
    }
    input.splice(0, n);
    return n;
});

// Gives the page's event loop its turn until the page gathers input, or at most milliseconds
// (forever when negative): the page pushes each code, and the first push ends the wait at once.
EM_ASYNC_JS(void, geotimePageAwaitInput, (int milliseconds), {
    const input = Module["geotimeInput"];
    if (input.length > 0) return;
    await new Promise((resolve) => {
        let timer = null;
        const done = () => {
            if (timer !== null) clearTimeout(timer);
            delete input.push;
            resolve();
        };
        if (milliseconds >= 0) timer = setTimeout(done, milliseconds);
        input.push = function(...codes) {
            const length = Array.prototype.push.apply(input, codes);
            done();
            return length;
        };
    });
});
// clang-format on

namespace platform {

InputSource::Arrival PageInputSource::wait(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const bool bounded = timeout >= std::chrono::milliseconds::zero();
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const Arrival arrival = take();
        if (arrival.kind == Arrival::Kind::input) return arrival;
        if (!bounded) {
            geotimePageAwaitInput(-1);
            continue;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return {};
        geotimePageAwaitInput(static_cast<int>(left));
    }
}

void PageInputSource::discard() {
    while (take().kind == Arrival::Kind::input) {
    }
}

InputSource::Arrival PageInputSource::take() {
    int codes[sizeof bytes];
    const int n = geotimePageTakeInput(codes, static_cast<int>(sizeof bytes));
    if (n <= 0) return {};
    Arrival arrival{Arrival::Kind::input, {}, false};
    std::size_t count = 0;
    for (int i = 0; i < n; ++i) {
        if (codes[i] < 0) {
            arrival.breakKey = true;  // the key no keyboard of a browser can send
        } else {
            bytes[count++] = static_cast<std::uint8_t>(codes[i]);
        }
    }
    arrival.bytes = {bytes, count};
    return arrival;
}

}  // namespace platform
