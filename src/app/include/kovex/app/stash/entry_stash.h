// The staged rows of the Order Entry panels, kept apart from the panels: a panel created again
// starts with the rows it had, the last closed panel's rows go to the next panel with nothing
// stored, and the rows of an order that failed after its panel was gone come back in the next
// panel that opens. One per application, used on the UI thread only.
#pragma once

#include <gui/executor.h>
#include <kovex/core/order_entry/order_entry_multileg.h>
#include <kovex/core/order_entry/order_entry_review.h>
#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/order_entry/returned_rows.h>
#include <kovex/net/events.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace gui {
class App;
}

namespace kovex::app {

namespace entry_panel {
// The main window's own Order Entry panel.
struct Primary {
    bool operator==(Primary const&) const = default;
};
// An extra dock instance.
struct Dock {
    std::uint64_t id { 0 };
    bool operator==(Dock const&) const = default;
};
// A canvas window.
struct Canvas {
    std::uint64_t id { 0 };
    bool operator==(Canvas const&) const = default;
};
} // namespace entry_panel

using EntryPanelKey = std::variant<entry_panel::Primary, entry_panel::Dock, entry_panel::Canvas>;

struct EntryPanelKeyHash {
    std::size_t operator()(EntryPanelKey const& key) const noexcept;
};

struct EntryPanelState {
    std::vector<core::EntryRow> rows; // in display order
    std::string symbol;
    // The panel's order-level settings: carried for the view, read here only when a multi-leg
    // group comes back into an empty panel.
    core::MultiLegOrder settings { core::default_multileg_order() };
    std::uint64_t next_row_id { 1 };
    core::Grouping mode { core::Grouping::Single };

    bool operator==(EntryPanelState const&) const = default;
};

// A group sent as one request (an advanced order or one multi-leg order).
struct SentGroup {
    std::vector<core::EntryRow> rows; // the rows the plan sends
    core::StagedSend plan;
    // The panel's settings that the plan's multi-leg order was built from.
    core::MultiLegOrder settings;
};

// One request that a panel sent and whose answer has not been handled.
struct SentEntry {
    EntryPanelKey panel;
    // A group's own grouping, or for a single row the panel's mode.
    core::Grouping mode { core::Grouping::Single };
    std::variant<SentGroup, core::EntryRow> sent;
    gui::Instant sent_at {};
};

using ReturnedRow = core::ReturnedRow;

// Rows that came back from a failed order and wait for a panel.
struct ReturnedGroup {
    std::vector<ReturnedRow> rows;
    // The multi-leg order's symbol and settings, when the group was sent as one.
    std::optional<std::string> symbol;
    core::MultiLegOrder settings { core::default_multileg_order() };
    bool partial { false }; // some rows' orders went through
    bool may_have_gone_in { false };
    // The sent grouping when every row came back, else Single.
    core::Grouping grouping { core::Grouping::Single };

    bool operator==(ReturnedGroup const&) const = default;
};

namespace order_outcome {
struct Placed {
    net::event::OrderPlaced answer;
};
// The failure of a place request.
struct Failed {
    std::string message;
    bool may_have_reached_broker { false };
};
} // namespace order_outcome

using OrderOutcome = std::variant<order_outcome::Placed, order_outcome::Failed>;

struct EntryStash {
    std::vector<ReturnedGroup> returned; // in the order they came back
    std::optional<EntryPanelState> last_closed;
    std::unordered_map<EntryPanelKey, EntryPanelState, EntryPanelKeyHash> panels;
    std::unordered_map<std::uint64_t, SentEntry> sent; // by request id
};

// A request whose answer has not come within a trading day is given up: its entry is dropped
// when another is stashed.
inline constexpr gui::Duration sent_entry_lifetime = std::chrono::hours(24);

// The application's stash, created empty on first use.
EntryStash& entry_stash(gui::App& app);

// Empties every part of the stash (the active account changed).
void reset_entry_stash(EntryStash& stash);

// The outcome as the order entry's send results read it: a placed answer is accepted exactly
// when it says ok, and its error is the reply's text.
core::SendOutcome to_send_outcome(OrderOutcome const& outcome);

// Both replace any entry under the request id and drop entries older than sent_entry_lifetime.
void stash_sent_group(EntryStash& stash, EntryPanelKey panel, std::uint64_t request_id,
    std::vector<core::EntryRow> rows, core::StagedSend plan, core::MultiLegOrder settings, gui::Instant now);
void stash_sent_row(EntryStash& stash, EntryPanelKey panel, std::uint64_t request_id, core::EntryRow row,
    core::Grouping mode, gui::Instant now);

void forget_sent_entry(EntryStash& stash, std::uint64_t request_id);

// Takes the request's entry and queues the rows whose orders failed; true when a group was queued.
bool return_failed_rows(EntryStash& stash, std::uint64_t request_id, OrderOutcome const& outcome);

// A new panel's starting state: its stored state, else the last closed one, with every returned
// group appended; none when there is nothing of either.
std::optional<EntryPanelState> take_panel_state(EntryStash& stash, EntryPanelKey const& panel);

// Inserts or replaces the panel's stored state.
void store_entry_panel_state(EntryStash& stash, EntryPanelKey const& panel, EntryPanelState state);

// On closing a panel: its stored state becomes the last closed one, unless it has no rows and
// a last closed state exists.
void stash_order_entry_rows(EntryStash& stash, EntryPanelKey const& panel);

} // namespace kovex::app
