#pragma once
// std::bit_cast, or where the standard library lacks it (older libc++) the same by the compiler's
// builtin, which both GCC and Clang have.

#include <bit>
#include <type_traits>

namespace console {

template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace console
