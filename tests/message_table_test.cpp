#include "runtime/support/message_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tsv_rows.h"

namespace {

// A quoted text of the data file, with \r and \n standing for CR and LF.
std::string unquoted(const std::string& field) {
    std::string text;
    for (std::size_t at = 1; at + 1 < field.size(); ++at) {
        if (field[at] == '\\' && at + 2 < field.size()) {
            text += field[++at] == 'r' ? '\r' : '\n';
        } else {
            text += field[at];
        }
    }
    return text;
}

// Every identifier, from 0 to 0xFFFF, finds the text of its first entry in tests/data/messages.tsv
// (the table in its stored order), and an identifier without an entry finds nothing.
TEST(MessageTable, everyIdentifierFindsItsFirstListedTextOrNothing) {
    std::map<std::uint16_t, std::string> listed;
    for (const std::vector<std::string>& row : readTsvRows("messages.tsv", 2)) {
        listed.emplace(static_cast<std::uint16_t>(std::stoul(row[0], nullptr, 16)),
                       unquoted(row[1]));
    }
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.at(0x9A02), "R6002\r\n- floating point not loaded\r\n");  // the reader
    int failures = 0;
    for (unsigned id = 0; id <= 0xFFFF && failures < 10; ++id) {
        const auto found = runtime::findMessage(static_cast<std::uint16_t>(id));
        const auto entry = listed.find(static_cast<std::uint16_t>(id));
        const bool right = entry == listed.end() ? !found.has_value() : found == entry->second;
        if (!right) {
            ++failures;
            ADD_FAILURE() << std::hex << id << ": found "
                          << (found ? std::string(*found) : "nothing");
        }
    }
}

}  // namespace
