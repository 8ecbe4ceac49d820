// Reading the 4096 shared texts: parseNumber against glibc strtof and fast_float. Each iteration
// reads one of them, in turn, so the time shown is the time per value, as in the number text's.

#include <benchmark/benchmark.h>

#include <fast_float/fast_float.h>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "console/numbers/number_parser.h"
#include "runtime/support/run_state.h"

namespace {

// Every reader must give back the singles the texts were made from; a wrong one is no result.
template <typename Read>
bool readsBackExactly(Read read) {
    const std::vector<std::string>& texts = bench::randomTexts();
    const std::vector<float>& values = bench::randomSingles();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (std::bit_cast<std::uint32_t>(read(texts[i])) !=
            std::bit_cast<std::uint32_t>(values[i])) {
            return false;
        }
    }
    return true;
}

template <typename Read>
void measure(benchmark::State& state, Read read) {
    if (!readsBackExactly(read)) {
        state.SkipWithError("a text did not read back to its single");
        return;
    }
    const std::vector<std::string>& texts = bench::randomTexts();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read(texts[next]));
        benchmark::ClobberMemory();
        next = (next + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_parseNumber(benchmark::State& state) {
    runtime::RunState run;
    measure(state,
            [&run](const std::string& text) { return console::parseNumber(run, text, 0).value; });
}

void BM_strtof(benchmark::State& state) {
    measure(state, [](const std::string& text) { return std::strtof(text.c_str(), nullptr); });
}

void BM_fast_float(benchmark::State& state) {
    measure(state, [](const std::string& text) {
        float value = 0;
        fast_float::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    });
}

}  // namespace

BENCHMARK(BM_parseNumber);
BENCHMARK(BM_strtof);
BENCHMARK(BM_fast_float);
