#pragma once
// The page's terminal widget as the display's terminal: the display's bytes go to the widget's
// parser, which draws them.

#include <optional>
#include <string>
#include <string_view>

#include "platform/vt/terminal_link.h"

namespace platform {

class PageLink final : public TerminalLink {
public:
    // The widget is columns x rows cells and keeps that size for the whole run.
    PageLink(int columns, int rows) : cells{columns, rows} {}

    bool send(std::string_view bytes) override;
    std::optional<CellSize> size() override { return cells; }
    bool takeResize() override { return false; }
    void keepRestoreBytes(std::string_view bytes) override { restoreBytes.assign(bytes); }

    // At the end of the run: sends the bytes that put the widget's modes back.
    void restore();

    // What the display would ask the widget at start, known: it starts with the cursor at the
    // top left (until bytes are sent to it), autowrap on, cursor keys and keypad in normal mode,
    // the cursor shown, and the blinking block that the page sets (DECSCUSR 1).
    std::optional<KnownTerminal> known() const override;

private:
    CellSize cells;
    std::string restoreBytes;
    bool sent = false;
};

}  // namespace platform
