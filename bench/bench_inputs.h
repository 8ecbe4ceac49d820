#pragma once
// The inputs every number benchmark shares: the same 4096 seeded random singles and their texts.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline constexpr std::size_t inputCount = 4096;

// Finite singles drawn from all bit patterns (a fixed seed, so every run measures the same).
inline const std::vector<float>& randomSingles() {
    static const std::vector<float> values = [] {
        std::vector<float> v;
        std::mt19937 generator(20261222u);
        while (v.size() < inputCount) {
            const float f = std::bit_cast<float>(static_cast<std::uint32_t>(generator()));
            if (std::isfinite(f)) v.push_back(f);
        }
        return v;
    }();
    return values;
}

// The same values as decimal texts of 9 significant digits, which read back exactly.
inline const std::vector<std::string>& randomTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (float f : randomSingles()) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.9G", static_cast<double>(f));
            t.emplace_back(buffer);
        }
        return t;
    }();
    return texts;
}

}  // namespace bench
