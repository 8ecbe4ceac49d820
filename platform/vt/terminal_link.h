#pragma once
// What the ANSI display needs of the terminal it draws on, and what it is told at start: the
// interfaces between the display and a VT-style host.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/display.h"

namespace platform {

// The modes the terminal reported at start (DECRQM, DECRQSS); empty where it did not answer.
struct FoundModes {
    std::optional<bool> autowrap;       // DECAWM, ?7
    std::optional<bool> cursorKeys;     // DECCKM, ?1: application cursor keys
    std::optional<bool> keypad;         // DECNKM, ?66: application keypad
    std::optional<bool> cursorVisible;  // DECTCEM, ?25
    std::optional<int> cursorStyle;     // the Ps of DECSCUSR, 0..6: shape and blink
    friend bool operator==(const FoundModes&, const FoundModes&) = default;
};

// What a host knows of its terminal without asking it (a widget that always starts alike): what
// the questions of the start would find.
struct KnownTerminal {
    std::optional<CellPosition> cursor;  // empty where bytes sent before moved it
    FoundModes modes;
};

// What the display needs of the terminal it draws on.
class TerminalLink {
public:
    virtual ~TerminalLink() = default;
    // Sends bytes whole in one write; false when the terminal has gone, after which nothing more
    // is sent.
    virtual bool send(std::string_view bytes) = 0;
    // The terminal's size in cells, or empty when it cannot tell.
    virtual std::optional<CellSize> size() = 0;
    // Whether the terminal was resized since the last call.
    virtual bool takeResize() = 0;
    // The bytes that undo what the display changed, kept for every end of the run and for signal
    // handlers; replaces the bytes kept before. At least restoreRoom bytes are kept.
    virtual void keepRestoreBytes(std::string_view bytes) = 0;
    static constexpr std::size_t restoreRoom = 256;
    // What the display's questions at start would find, where the host knows it without asking;
    // empty where the terminal is to be asked.
    virtual std::optional<KnownTerminal> known() const { return std::nullopt; }
};

// Reads the answer to a cursor-position query that went out together with a device-attributes
// query, keeping every key typed meanwhile as type-ahead.
class CursorReporter {
public:
    virtual ~CursorReporter() = default;
    // Before the queries go out: the terminal must not echo or hold back the answer.
    virtual void prepareForReport() = 0;
    // The position in the report, or empty when the device attributes (or the timeout) came first.
    virtual std::optional<CellPosition> awaitCursorReport(std::chrono::milliseconds timeout) = 0;
    // The mode reports that came before the device attributes in the last awaitCursorReport;
    // none where the reporter reads no such reports.
    virtual FoundModes modesFound() { return {}; }
};

}  // namespace platform
