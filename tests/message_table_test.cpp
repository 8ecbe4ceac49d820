#include "runtime/support/message_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The marker, then entries of an identifier and a NUL-terminated text up to the end identifier,
// which is the last thing stored; every entry is found by its identifier.
TEST(MessageTable, storedFormReadsBackEveryEntry) {
    const std::span<const std::uint8_t> stored = runtime::storedMessageTable();
    ASSERT_GE(stored.size(), 10u);
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + 8), "<<FMSG>>");
    std::size_t at = 8;
    std::set<std::uint16_t> read;
    for (;;) {
        ASSERT_LE(at + 2, stored.size());
        const auto id = static_cast<std::uint16_t>(stored[at] | stored[at + 1] << 8);
        at += 2;
        if (id == 0xFFFF) break;
        std::string text;
        while (at < stored.size() && stored[at] != 0) text += static_cast<char>(stored[at++]);
        ASSERT_LT(at, stored.size()) << "entry " << id << " has no NUL";
        ++at;
        EXPECT_TRUE(read.insert(id).second) << "identifier " << id << " stored twice";
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_EQ(runtime::findMessage(id), text) << id;
    }
    EXPECT_EQ(at, stored.size());
}

TEST(MessageTable, textsTheProgramWrites) {
    struct Case {
        std::uint16_t id;
        const char* text;
    };
    const Case cases[] = {
        {0x1005, "Illegal function call"},
        {0x1006, "Overflow"},
        {0x100B, "Division by zero"},
        {0x100D, "Type mismatch"},
        {0x103E, "Input past end of file"},
        {0x10FF, "Unprintable error"},
        {0x8000, "Redo from start"},
        {0x8001, "Bytes free\r"},
        {0x8007, "Hit any key to return to system"},
        {0x800C, " at address "},
        {0x800D, "*Break*"},
        {0x9801, "Error during run-time initialization"},
        {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
        {0x9AFF, "\r\nrun-time error "},
    };
    for (const Case& c : cases) EXPECT_EQ(runtime::findMessage(c.id), c.text) << c.id;
}

TEST(MessageTable, missingIdentifiersFindNothing) {
    for (int id : {0x0000, 0x1000, 0x1001, 0x1008, 0x100C, 0x10FE, 0x8002, 0x9A01, 0xFFFF}) {
        EXPECT_FALSE(runtime::findMessage(static_cast<std::uint16_t>(id)).has_value()) << id;
    }
}

// The index finds, for every identifier, what a scan of the stored list from its first entry
// finds: the first entry with it, or nothing.
TEST(MessageTable, indexAgreesWithAScanForEveryIdentifier) {
    const std::span<const std::uint8_t> stored = runtime::storedMessageTable();
    std::vector<std::optional<std::string>> scanned(0x10000);
    for (std::size_t at = 8;;) {
        const auto id = static_cast<std::uint16_t>(stored[at] | stored[at + 1] << 8);
        if (id == 0xFFFF) break;
        at += 2;
        std::string text;
        while (stored[at] != 0) text += static_cast<char>(stored[at++]);
        ++at;
        if (!scanned[id]) scanned[id] = text;
    }
    for (std::size_t id = 0; id < scanned.size(); ++id) {
        const auto found = runtime::findMessage(static_cast<std::uint16_t>(id));
        ASSERT_EQ(found.has_value(), scanned[id].has_value()) << id;
        if (found) {
            EXPECT_EQ(*found, *scanned[id]) << id;
        }
    }
}

}  // namespace
