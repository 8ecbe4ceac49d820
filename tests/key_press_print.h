#pragma once
// How GoogleTest shows a key press in the message of a failed comparison.

#include <ostream>

#include "platform/keyboard.h"

namespace platform {
inline void PrintTo(KeyPress key, std::ostream* os) {
    if (key.character != 0) {
        *os << "char " << int{key.character};
    } else if (key.extended != 0) {
        *os << "extended " << int{key.extended};
    } else {
        *os << "break";
    }
}
}  // namespace platform
