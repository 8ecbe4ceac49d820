#include "runtime/message_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Every identifier, in the stored order.
const std::vector<std::uint16_t> identifiers = {
    0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007, 0x1009, 0x100A, 0x100B, 0x100D, 0x100E,
    0x1010, 0x1013, 0x1014, 0x1018, 0x1019, 0x101B, 0x1027, 0x1028, 0x1032, 0x1033, 0x1034,
    0x1035, 0x1036, 0x1037, 0x1038, 0x1039, 0x103A, 0x103B, 0x103D, 0x103E, 0x103F, 0x1040,
    0x1043, 0x1044, 0x1045, 0x1046, 0x1047, 0x1048, 0x1049, 0x104A, 0x104B, 0x104C, 0x10FF,
    0x8000, 0x8001, 0x8006, 0x8007, 0x8008, 0x8009, 0x800A, 0x800B, 0x800C, 0x800D, 0x9000,
    0x9005, 0x9006, 0x9007, 0x9400, 0x9800, 0x9801, 0x9802, 0x9803, 0x9804, 0x9A00, 0x9A02,
    0x9A03, 0x9A08, 0x9A09, 0x9A0C, 0x9A0D, 0x9A0E, 0x9A0F, 0x9AFF,
};

TEST(MessageTable, storedFormReadsBackEveryIdentifier) {
    const std::span<const std::uint8_t> stored = runtime::storedMessageTable();
    ASSERT_GE(stored.size(), 10u);
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + 8), "<<FMSG>>");
    std::size_t at = 8;
    std::vector<std::uint16_t> read;
    for (;;) {
        ASSERT_LE(at + 2, stored.size());
        const auto id = static_cast<std::uint16_t>(stored[at] | stored[at + 1] << 8);
        at += 2;
        if (id == 0xFFFF) break;
        std::string text;
        while (at < stored.size() && stored[at] != 0) text += static_cast<char>(stored[at++]);
        ASSERT_LT(at, stored.size()) << "entry " << id << " has no NUL";
        ++at;
        read.push_back(id);
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_EQ(runtime::findMessage(id), text) << id;
    }
    EXPECT_EQ(at, stored.size());
    EXPECT_EQ(read, identifiers);
    EXPECT_EQ(read.size(), 74u);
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
