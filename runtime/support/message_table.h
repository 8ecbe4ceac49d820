#pragma once
// The texts of run-time errors, of the console and of the report pieces, kept in their stored
// form and found by identifier.

#include <cstdint>
#include <optional>
#include <string_view>

namespace runtime {

// Identifiers of the entries that several parts look up.
inline constexpr std::uint16_t errorMessageBase = 0x1000;  // + error number 1..255
inline constexpr std::uint16_t unprintableErrorMessage = 0x10FF;
inline constexpr std::uint16_t redoFromStartMessage = 0x8000;
inline constexpr std::uint16_t hitAnyKeyMessage = 0x8007;
inline constexpr std::uint16_t inMessage = 0x8008;
inline constexpr std::uint16_t moduleMessage = 0x800B;
inline constexpr std::uint16_t atAddressMessage = 0x800C;
inline constexpr std::uint16_t fatalMessageBase = 0x9A00;  // + n of R60nn
inline constexpr std::uint16_t runTimeErrorMessage = 0x9AFF;

// The entry of a run-time error code's text: codes 1 to 255 are error numbers (entry 0x1000 + n),
// other codes name their entry directly.
constexpr std::uint16_t messageIdOf(std::uint16_t code) {
    return code >= 1 && code <= 255 ? static_cast<std::uint16_t>(errorMessageBase + code) : code;
}

// The text of the first stored entry with this identifier; empty when there is none. Found
// through an index of the stored table made at compile time.
std::optional<std::string_view> findMessage(std::uint16_t id);

}  // namespace runtime
