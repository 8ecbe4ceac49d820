/*
 * Compares console::formatSingle with reference::numberText over the whole 32-bit range, dividing
 * the work among as many threads as the machine reports. The threads share one atomic block
 * counter, one failure count and a short list of reports behind a mutex. The list and the count
 * are turned into test failures only after every thread has been joined, so that last part needs
 * no lock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/numbers/number_text.h"
#include "number_text_reference.h"

namespace {

// Every one of the 2^32 bit patterns, finite or not, against the big-integer reference. Threads
// take blocks of patterns from a shared counter.
TEST(NumberTextExhaustive, everyBitPatternAgreesWithTheReference) {
    constexpr std::uint64_t patternCount = std::uint64_t{1} << 32;
    constexpr std::uint64_t blockSize = std::uint64_t{1} << 20;
    std::atomic<std::uint64_t> nextBlock{0};
    std::atomic<std::uint64_t> failures{0};
    std::mutex reportLock;
    std::vector<std::string> reports;  // the first few differences

    const auto sweep = [&] {
        for (;;) {
            // Hands each block to one thread. Every thread adds once more before it stops, so the
            // counter runs past patternCount; its 64 bits leave room for that.
            const std::uint64_t start = nextBlock.fetch_add(blockSize);
            if (start >= patternCount) return;
            for (std::uint64_t pattern = start; pattern < start + blockSize; ++pattern) {
                const auto bits = static_cast<std::uint32_t>(pattern);
                const float value = std::bit_cast<float>(bits);
                char buffer[console::maxNumberText];
                const std::string text(buffer, console::formatSingle(value, buffer));
                const std::string expected = reference::numberText(value);
                if (text == expected) continue;
                // fetch_add returns the earlier count, so results 0 to 19 are reported and later
                // failures are only counted.
                if (failures.fetch_add(1) < 20) {
                    char line[96];
                    std::snprintf(line, sizeof line, "0x%08X: got \"%s\", expected \"%s\"", bits,
                                  text.c_str(), expected.c_str());
                    const std::lock_guard<std::mutex> hold(reportLock);
                    reports.emplace_back(line);
                }
            }
        }
    };

    // hardware_concurrency may return 0 when the number is unknown; one thread must still run.
    const unsigned threadCount = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < threadCount; ++i) threads.emplace_back(sweep);
    for (std::thread& t : threads) t.join();

    for (const std::string& report : reports) ADD_FAILURE() << report;
    EXPECT_EQ(failures.load(), 0u);
}

}  // namespace
