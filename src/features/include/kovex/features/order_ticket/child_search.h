// The symbol search a linked child order opens to pick its contract: the seam through which the
// workspace's per-widget search serves the ticket.
#pragma once

#include <kovex/app/ports/network_port.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::order_ticket {

namespace child_search_event {
// A result, or the typed text itself (no kind), was taken.
struct Pick {
    std::string symbol;
    std::optional<std::string> kind;
    bool operator==(Pick const&) const = default;
};
struct Close {
    bool operator==(Close const&) const = default;
};
} // namespace child_search_event

using ChildSearchEvent = std::variant<child_search_event::Pick, child_search_event::Close>;

class ChildContractSearch {
public:
    virtual ~ChildContractSearch() = default;
    // Kept only when the answer is to the query the search shows now.
    virtual void set_results(std::string query, std::vector<net::SymbolSearchResult> results, gui::App& app) = 0;
    // The search's input made again in `window`, keeping its placeholder; the results go.
    virtual void rebuild_input(gui::Window& window, gui::App& app) = 0;
    virtual gui::FocusHandle input_focus(gui::App& app) const = 0;
    // Hears the search's picks and its close until the subscription is dropped.
    virtual gui::Subscription subscribe(gui::App& app, std::function<void(gui::App&, ChildSearchEvent const&)> listener)
        = 0;
    // The search's field and its list of answers, for the child's card.
    virtual gui::AnyElement render(gui::Window& window, gui::App& app) = 0;
};

} // namespace kovex::features::order_ticket
