#pragma once
// Printed items: texts and single-precision numbers, each placed by the fit rule.

#include <cstddef>
#include <string_view>

namespace console {

class TextScreen;

// Whether an item of length characters fits on what is left of the current line; an empty item
// always does.
bool itemFits(const TextScreen& screen, std::size_t length);

// One text item: a new line first when it does not fit and the line is not empty, the text, then
// a line end when endOfLine is set.
void printString(TextScreen& screen, std::string_view text, bool endOfLine);

// One number item, staying on the line: the number text and one blank, placed as one item.
void printNumber(TextScreen& screen, float value);

}  // namespace console
