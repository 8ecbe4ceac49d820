#pragma once
// std::bit_cast, or where the standard library has none yet (older libc++), the same by memcpy;
// that one is not a constant expression, which no caller needs.

#include <bit>
#include <cstring>
#include <type_traits>

namespace extended {

#if defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
    return std::bit_cast<To>(from);
}
#else
template <class To, class From>
To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
#endif

}  // namespace extended
