#pragma once
// The page as the program's host: both streams are the console (the terminal widget), and the
// settings come from the page's address.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/web/page_link.h"

namespace platform {

class PageHost final : public Host {
public:
    explicit PageHost(PageLink& link) : link(link) {}

    // To the widget at once: the texts of an end before the console is the program's.
    void writeOutput(std::string_view bytes) override;
    // Standard input is the widget's keyboard: never read as a stream, it has no bytes.
    std::string_view peekInput() override { return {}; }
    void takeInput(std::size_t) override {}
    // A parameter of the page's query string (?NO87=1): its value, empty when it has none.
    std::optional<std::string> environment(const char* name) override;
    // Gives the page's event loop its turn meanwhile; keys typed then wait in the page.
    void pause(int milliseconds) override;

private:
    bool inputIsConsole() override { return true; }
    bool outputIsConsole() override { return true; }

    PageLink& link;
};

}  // namespace platform
