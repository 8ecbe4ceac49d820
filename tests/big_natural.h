/*
 * Keeps a natural number as a vector of 32-bit limbs and changes it in place, limb by limb,
 * passing a carry or remainder along. Zero is the empty vector, and the zero test, the bit length
 * and both comparisons rely on the top limb being nonzero. Division trims its quotient back to
 * that form, and the decimal text comes from dividing a copy until nothing is left.
 */
#pragma once
// The tests' big-integer oracle: a natural number of any size in plain schoolbook arithmetic,
// slow and simple, independent of the fixed-size arithmetic of the code it checks.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/extended/uint128.h"

namespace reference {

class BigNatural {
public:
    // The loop stops once nothing is left of the value, so 0 makes no limb at all and 2^32 makes
    // the limbs 0 and 1.
    explicit BigNatural(extended::Uint128 value = 0) {
        for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value.low()));
    }

    bool isZero() const { return limbs_.empty(); }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            // Cannot overflow: at most (2^32 - 1)^2 + (2^32 - 1) = 2^64 - 2^32, so the next carry
            // fits in 32 bits too.
            const std::uint64_t t = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    // Floor division; returns the remainder. requires divisor != 0
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            // The remainder is below the divisor, so each quotient digit fits in 32 bits. For 2^32
            // / 2 the top limb gives 0 remainder 1, the next 2^31, and trim() drops the zero on
            // top.
            const std::uint64_t t = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(t / divisor);
            remainder = t % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(remainder);
    }

    void add(const BigNatural& other) {
        if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size());
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            // Both limbs are read before the sum is stored, so a number can be added to itself.
            carry += std::uint64_t{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0);
            limbs_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void shiftLeft(int bits) {  // requires 0 <= bits
        // Zero has to stay the empty vector; the insertion below would give it zero limbs.
        if (isZero()) return;
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0u);
        // A rest of 0 is left out because shifting a 32-bit limb by 32 is undefined. Shifting 1 by
        // 33 inserts one zero limb, then turns the 1 into 2.
        if (const int rest = bits % 32; rest != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t out = limb >> (32 - rest);
                limb = (limb << rest) | carry;
                carry = out;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
    }

    int bitLength() const {
        return isZero() ? 0
                        : static_cast<int>(32 * (limbs_.size() - 1) +
                                           static_cast<std::size_t>(std::bit_width(limbs_.back())));
    }
    // requires 0 <= i; bits above the top limb read as 0
    bool bit(int i) const {
        const auto limb = static_cast<std::size_t>(i / 32);
        return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1) != 0;
    }
    bool anyBelow(int i) const {
        for (int b = 0; b < i; ++b) {
            if (bit(b)) return true;
        }
        return false;
    }

    // The decimal digits, without leading zeros; "0" for zero.
    std::string decimal() const {
        if (isZero()) return "0";
        std::vector<std::uint32_t> chunks;  // base 10^9, least significant first
        for (BigNatural t = *this; !t.isZero();) chunks.push_back(t.divide(1'000'000'000));
        std::string out = std::to_string(chunks.back());
        for (std::size_t i = chunks.size() - 1; i-- > 0;) {
            const std::string chunk = std::to_string(chunks[i]);
            // Inner chunks need their leading zeros: 10^9 + 7 splits into 7 and 1, and the 7 gets
            // eight zeros to make 1000000007.
            out.append(9 - chunk.size(), '0');
            out += chunk;
        }
        return out;
    }

    friend bool operator==(const BigNatural&, const BigNatural&) = default;
    friend bool operator<(const BigNatural& a, const BigNatural& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i];
        }
        return false;
    }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limb
};

}  // namespace reference
