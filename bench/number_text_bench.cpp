// The number text against the C library's and the standard library's general formats of seven
// digits, over the same 4096 singles. Each iteration formats one of them, in turn, so the time
// shown is the time per value.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>

#include "bench/bench_inputs.h"
#include "console/numbers/number_text.h"

namespace {

// Debian's libbenchmark is compiled without NDEBUG, so it warns that it "was built as DEBUG". Its
// own code runs once per batch of iterations, outside the timed part; the timed loop is inlined
// from its header into this release build. Said once in the report's context, above the warning.
const bool debugWarningExplained = [] {
    benchmark::AddCustomContext(
        "note",
        "the DEBUG warning below is the library's own build; the timed loops are this "
        "release build's, one value per iteration");
    return true;
}();

template <typename Format>
void formatAll(benchmark::State& state, Format format) {
    const std::vector<float>& values = bench::randomSingles();
    char text[32];
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(values[next], text));
        benchmark::ClobberMemory();
        next = (next + 1) % bench::inputCount;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_formatSingle(benchmark::State& state) {
    formatAll(state, [](float value, char* text) { return console::formatSingle(value, text); });
}

void BM_snprintf_7G(benchmark::State& state) {
    formatAll(state, [](float value, char* text) {
        return std::snprintf(text, 32, "%.7G", static_cast<double>(value));
    });
}

void BM_to_chars_7(benchmark::State& state) {
    formatAll(state, [](float value, char* text) {
        return std::to_chars(text, text + 32, value, std::chars_format::general, 7).ptr;
    });
}

}  // namespace

BENCHMARK(BM_formatSingle);
BENCHMARK(BM_snprintf_7G);
BENCHMARK(BM_to_chars_7);
