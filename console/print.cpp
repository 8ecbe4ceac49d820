#include "console/print.h"

#include "console/numbers/number_text.h"
#include "console/text_screen.h"

namespace console {
namespace {

void placeItem(TextScreen& screen, std::size_t length) {
    // A line that is still empty takes any item, which then wraps by the line-full rule.
    if (!itemFits(screen, length) && screen.usedColumns() > 0) screen.newLine();
}

}  // namespace

bool itemFits(const TextScreen& screen, std::size_t length) {
    // An empty text fits anywhere, also where the stream, which does not wrap, has run past the
    // row's width: a blank line must stay one line break.
    if (length == 0) return true;
    const int used = screen.usedColumns();
    return used <= screen.columns() && length <= static_cast<std::size_t>(screen.columns() - used);
}

void printString(TextScreen& screen, std::string_view text, bool endOfLine) {
    TextScreen::Batch batch(screen);
    placeItem(screen, text.size());
    screen.putText(text);
    if (endOfLine) screen.newLine();
}

void printNumber(TextScreen& screen, float value) {
    char item[maxNumberText + 1];
    const std::size_t length = formatSingle(value, item);
    item[length] = ' ';  // the trailing blank belongs to the item and counts in its length
    TextScreen::Batch batch(screen);
    placeItem(screen, length + 1);
    screen.putText(std::string_view(item, length + 1));
}

}  // namespace console
