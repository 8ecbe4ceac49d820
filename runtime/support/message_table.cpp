#include "runtime/support/message_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace runtime {
namespace {

// The table is kept in its stored form: the 8-byte marker, then for each entry its 16-bit
// little-endian identifier, its text and one NUL byte; the identifier endOfMessages ends the list.
constexpr std::uint16_t endOfMessages = 0xFFFF;
constexpr std::string_view messageTableMarker = "<<FMSG>>";

struct Entry {
    std::uint16_t id;
    std::string_view text;
};

// In the order the table is stored; findMessage returns the first match.
constexpr Entry entries[] = {
    {0x1002, "Syntax error"},
    {0x1003, "RETURN without GOSUB"},
    {0x1004, "Out of DATA"},
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x1007, "Out of memory"},
    {0x1009, "Subscript out of range"},
    {0x100A, "Duplicate definition"},
    {0x100B, "Division by zero"},
    {0x100D, "Type mismatch"},
    {0x100E, "Out of string space"},
    {0x1010, "String formula too complex"},
    {0x1013, "No RESUME"},
    {0x1014, "RESUME without error"},
    {0x1018, "Device timeout"},
    {0x1019, "Device fault"},
    {0x101B, "Out of paper"},
    {0x1027, "CASE ELSE expected"},
    {0x1028, "Variable required"},
    {0x1032, "FIELD overflow"},
    {0x1033, "Internal error"},
    {0x1034, "Bad file name or number"},
    {0x1035, "File not found"},
    {0x1036, "Bad file mode"},
    {0x1037, "File already open"},
    {0x1038, "FIELD statement active"},
    {0x1039, "Device I/O error"},
    {0x103A, "File already exists"},
    {0x103B, "Bad record length"},
    {0x103D, "Disk full"},
    {0x103E, "Input past end of file"},
    {0x103F, "Bad record number"},
    {0x1040, "Bad file name"},
    {0x1043, "Too many files"},
    {0x1044, "Device unavailable"},
    {0x1045, "Communication-buffer overflow"},
    {0x1046, "Permission denied"},
    {0x1047, "Disk not ready"},
    {0x1048, "Disk-media error"},
    {0x1049, "Advanced feature unavailable"},
    {0x104A, "Rename across disks"},
    {0x104B, "Path/File access error"},
    {0x104C, "Path not found"},
    {0x10FF, "Unprintable error"},
    {0x8000, "Redo from start"},
    {0x8001, "Bytes free\r"},
    {0x8006, "Random-number seed (-32768 to 32767)"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x8009, " of "},
    {0x800A, "line "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x800D, "*Break*"},
    {0x9000, "String space corrupt"},
    {0x9005, "Error in EXE file"},
    {0x9006, "STOP"},
    {0x9007, "Out of stack space"},
    {0x9400, "No line number in "},
    {0x9800, "Requires DOS 2.10 or later"},
    {0x9801, "Error during run-time initialization"},
    {0x9802, "Out of memory"},
    {0x9803, "DOS memory-arena error"},
    {0x9804, "Far heap corrupt"},
    {0x9A00, "R6000\r\n- stack overflow\r\n"},
    {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
    {0x9A03, "R6003\r\n- integer divide by 0\r\n"},
    {0x9A08, "R6008\r\n- not enough space for arguments\r\n"},
    {0x9A09, "R6009\r\n- not enough space for environment\r\n"},
    {0x9A0C, "R6012\r\n- illegal near pointer use\r\n"},
    {0x9A0D, "R6013\r\n- illegal far pointer use\r\n"},
    {0x9A0E, "R6014\r\n- control-BREAK encountered\r\n"},
    {0x9A0F, "R6015\r\n- unexpected interrupt\r\n"},
    {0x9AFF, "\r\nrun-time error "},
};

constexpr std::size_t storedSize() {
    std::size_t size = messageTableMarker.size() + 2;  // marker and the end identifier
    for (const Entry& e : entries) size += 2 + e.text.size() + 1;
    return size;
}

constexpr std::array<std::uint8_t, storedSize()> buildStoredTable() {
    std::array<std::uint8_t, storedSize()> table{};
    std::size_t at = 0;
    auto putId = [&](std::uint16_t id) {
        table[at++] = static_cast<std::uint8_t>(id & 0xFF);
        table[at++] = static_cast<std::uint8_t>(id >> 8);
    };
    for (char c : messageTableMarker) table[at++] = static_cast<std::uint8_t>(c);
    for (const Entry& e : entries) {
        putId(e.id);
        for (char c : e.text) table[at++] = static_cast<std::uint8_t>(c);
        table[at++] = 0;
    }
    putId(endOfMessages);
    return table;
}

constexpr std::array<std::uint8_t, storedSize()> storedTable = buildStoredTable();

// The stored form read back byte by byte: the marker, each entry in order with its identifier
// low byte first and its text up to a NUL, and the end identifier as the last two bytes.
constexpr bool storedAsListed() {
    std::size_t at = 0;
    for (char c : std::string_view("<<FMSG>>")) {
        if (storedTable[at++] != static_cast<std::uint8_t>(c)) return false;
    }
    for (const Entry& e : entries) {
        if (storedTable[at] != (e.id & 0xFF) || storedTable[at + 1] != e.id >> 8) return false;
        at += 2;
        for (char c : e.text) {
            if (c == 0 || storedTable[at++] != static_cast<std::uint8_t>(c)) return false;
        }
        if (storedTable[at++] != 0) return false;
    }
    return storedTable[at] == 0xFF && storedTable[at + 1] == 0xFF && at + 2 == storedTable.size();
}
static_assert(storedAsListed());

// Where each entry's text lies in the stored table, ordered by identifier; entries with one
// identifier keep their stored order, so the first of them is found first.
struct IndexEntry {
    std::uint16_t id;
    std::uint16_t start;
    std::uint16_t length;
};

constexpr std::array<IndexEntry, std::size(entries)> buildIndex() {
    std::array<IndexEntry, std::size(entries)> index{};
    std::size_t at = messageTableMarker.size();
    // The stored table read as findMessage once scanned it: identifier, text, NUL.
    for (IndexEntry& e : index) {
        e.id = static_cast<std::uint16_t>(storedTable[at] | storedTable[at + 1] << 8);
        at += 2;
        e.start = static_cast<std::uint16_t>(at);
        while (storedTable[at] != 0) ++at;
        e.length = static_cast<std::uint16_t>(at - e.start);
        ++at;
    }
    // Insertion sort: stable, and small enough for a constant expression.
    for (std::size_t i = 1; i < index.size(); ++i) {
        const IndexEntry moving = index[i];
        std::size_t j = i;
        for (; j > 0 && index[j - 1].id > moving.id; --j) index[j] = index[j - 1];
        index[j] = moving;
    }
    return index;
}

constexpr auto messageIndex = buildIndex();

}  // namespace

std::optional<std::string_view> findMessage(std::uint16_t id) {
    const auto found =
        std::lower_bound(messageIndex.begin(), messageIndex.end(), id,
                         [](const IndexEntry& e, std::uint16_t key) { return e.id < key; });
    if (found == messageIndex.end() || found->id != id) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(storedTable.data()) + found->start,
                            found->length);
}

}  // namespace runtime
