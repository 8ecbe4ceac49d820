/*
 * Composes the end-of-run texts from message-table entries and returns them as new strings,
 * changing no shared state. Both report functions use messageText and the same location helper, so
 * the text built ahead of the offset stays an exact prefix of the full report.
 */
#include "runtime/support/runtime_error.h"

#include <cassert>

#include "runtime/support/message_table.h"
#include "runtime/support/program_end.h"

namespace runtime {
namespace {

constexpr std::uint16_t firstRunOnCode = 0x9400;  // the message runs on into the module name

std::string_view entry(std::uint16_t id) {
    // A missing entry becomes empty text, so the report only lacks that piece.
    return findMessage(id).value_or(std::string_view{});
}

void appendHex4(std::string& out, std::uint16_t value) {
    char digits[4];
    hex4(value, digits);
    // hex4 writes no terminator, so the length is passed: 0x1A2 appends "01A2".
    out.append(digits, sizeof digits);
}

// The location of a report up to the offset: " in " unless the message runs on, the module and
// its code area.
void appendLocationBeforeOffset(std::string& out, std::uint16_t code) {
    // Code 11 gets " in " before "module "; 0x9400 and above do not.
    if (code < firstRunOnCode) out += entry(inMessage);
    out += entry(moduleMessage);
    out.append(moduleName, sizeof moduleName);
    out += entry(atAddressMessage);
    appendHex4(out, moduleCodeArea);
    out += ':';
}

}  // namespace

std::string messageText(std::uint16_t code) {
    if (auto text = findMessage(messageIdOf(code))) return std::string(*text);
    return std::string(entry(unprintableErrorMessage));
}

std::string reportText(std::uint16_t code, std::uint16_t offset) {
    std::string out = "\r\n";
    out += messageText(code);
    if (!isStartupFailure(code)) {
        appendLocationBeforeOffset(out, code);
        appendHex4(out, offset);
    }
    out += "\r\n";
    return out;
}

std::string reportBeforeOffset(std::uint16_t code) {
    // A start-up failure's report has no location, so this prefix would not match reportText.
    assert(!isStartupFailure(code));
    std::string out = "\r\n";
    out += messageText(code);
    appendLocationBeforeOffset(out, code);
    return out;
}

std::string fatalText(FatalError error) {
    std::string out(entry(runTimeErrorMessage));
    // An error without an entry still gets the unprintable-error text after the prefix.
    out += messageText(static_cast<std::uint16_t>(fatalMessageBase + static_cast<int>(error)));
    return out;
}

}  // namespace runtime
