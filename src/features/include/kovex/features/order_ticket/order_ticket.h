// The order ticket's state: what the user is about to order, where the review and send flow
// stands, the fields it owns and the stores it reads; its construction, the subscriptions of
// its fields, the order defaults, the reset to a new order, the move of its fields to another
// window and its snapshot.
#pragma once

#include <kovex/features/order_ticket/linked_child.h>
#include <kovex/features/order_ticket/ticket_leg.h>
#include <kovex/features/order_ticket/ticket_snapshot.h>
#include <kovex/features/order_ticket/ticket_stage.h>
#include <kovex/features/order_ticket/ticket_submission.h>

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/order_entry/draft_lines.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/orders/order_defaults.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/prim/select/select_state.h>
#include <kovex/kit/prim/slider.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/entity_id.h>
#include <gui/executor.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::storage {
class PrefsStore;
}

namespace kovex::features::order_ticket {

struct DraftLinesStore;

// How an exit field is read: the price itself, a percentage of the base or a money distance.
using ExitMode = core::OffsetMode;
using core::ExitKind;

struct ExitField {
    gui::Entity<kit::InputState> input;
    ExitMode mode { ExitMode::Percent };
    bool enabled { false };
};

struct TicketStores {
    gui::Entity<app::MarketStore> market;
    gui::Entity<app::AccountBalanceStore> balance;
    gui::Entity<app::PositionsStore> positions;
    gui::Entity<app::OrdersStore> orders;
};

// What the ticket is built with; `prefs` may be none (the order defaults are then the built-in ones).
struct TicketServices {
    app::NetworkPort net;
    app::MarketDataSubscription subscription;
    TicketStores stores;
    storage::PrefsStore* prefs { nullptr };
};

// The Review / Place control's press: set on key-down or press, acted on at release.
struct SubmitPress {
    bool armed { false };
    std::size_t stage_index { 0 };
};

namespace ticket_event {
// A text to raise as a notification in the ticket's window (its own, else the main one): news
// while the ticket is not shown, or a refusal of a click made elsewhere (a fifth leg).
struct Notification {
    std::string text;
    bool operator==(Notification const&) const = default;
};
// An order went in, or an update was taken, in full.
struct Placed {
    bool operator==(Placed const&) const = default;
};
} // namespace ticket_event

using TicketEvent = std::variant<ticket_event::Notification, ticket_event::Placed>;

struct OrderTicket {
    using Event = TicketEvent;

    // Handles and subscriptions.
    app::NetworkPort net;
    app::MarketDataSubscription subscription {};
    TicketStores stores {};
    storage::PrefsStore* prefs { nullptr };
    gui::Entity<DraftLinesStore> draft_lines_store {};
    gui::FocusHandle focus_handle {};
    gui::FocusHandle submit_focus {};
    // Where the form stands in its scrolled box, kept across frames.
    gui::ScrollHandle form_scroll {};
    // Marks the form's problem notes and chips: a refused submit scrolls the first into view.
    gui::RevealAnchor problem_anchor {};
    gui::WindowId window_handle {};
    std::optional<gui::WindowId> rebind_window {};
    std::vector<gui::Subscription> input_subscriptions {};
    std::vector<gui::Subscription> store_subscriptions {};
    // Makes a linked child's contract search in a window, placeholder set; none opens without it.
    std::function<std::shared_ptr<ChildContractSearch>(gui::Window&, gui::App&)> new_child_search {};

    // Fields.
    gui::Entity<kit::InputState> quantity_input {};
    gui::Entity<kit::InputState> price_input {};
    ExitField take_profit_input {};
    ExitField stop_loss_input {};
    gui::Entity<kit::SelectState> duration_select {};
    gui::Entity<kit::SliderState> price_bar {};
    std::string quantity_placeholder {};

    // What is ordered.
    TicketTarget target {};
    std::string symbol {}; // upper case; the underlying of an option order
    std::vector<TicketLeg> legs {}; // at most max_ticket_legs
    std::vector<LinkedChild> linked_children {};
    std::uint64_t next_child_id { 0 };
    core::OrderSide side { core::OrderSide::Buy };
    core::OrderType order_type { core::OrderType::Limit };
    core::TimeInForce time_in_force { core::TimeInForce::Day };
    core::TimeInForce exit_time_in_force { core::TimeInForce::Gtc };
    core::LinkKind order_class { core::LinkKind::Single };
    double price_fraction { 0 }; // from MID (0) towards NAT (1)
    bool follow_live_price { false };
    bool skip_preview { false };
    double review_above { 25'000 };

    // Flow state.
    TicketStage stage {};
    std::optional<std::uint64_t> pending_request_id {};
    SubmitPress submit_press {};
    std::optional<PreparedSubmission> review_submission {};
    std::optional<SentPrices> sent_prices {};
    std::optional<ExitReplacement> exit_replacement {};
    std::uint64_t replacement_serial { 0 };
    std::uint64_t replacement_counter { 0 };
    std::optional<AbandonedExits> abandoned_exits {};
    bool replacing_exits { false };
    std::optional<ExitPlan> pending_exit_plan {};
    std::optional<gui::Instant> review_shown_at {};
    core::LinkKind sending_class { core::LinkKind::Single };
    bool enter_guard { false };
    bool focus_review { false };
    bool skips_review { false };
    bool show_field_errors { false };
    std::optional<std::string> notice {};
    std::optional<TicketSnapshot> last_result {};
    // The summary the ticket last drew as lines; the lines are rebuilt only when it changes.
    std::optional<core::DraftSnapshot> draft_snapshot {};
    bool ticket_shown { false };
    bool details_open { false };
    bool focus_quantity { false };
    // The ticket's own floating window while it shows there.
    std::optional<gui::WindowId> floating_window {};

    // The ticket panel (the view's drawing, in the sidebar or in its own window).
    gui::AnyElement render(gui::Window& window, gui::Context<OrderTicket>& cx);
};

// The time-in-force dropdown's items, in this order.
inline constexpr std::array<std::string_view, 4> duration_labels { "DAY", "GTC", "IOC", "FOK" };
// The room kept around what the form scrolls into view: a problem's note or chip keeps the form's
// padding; a field reached by Tab keeps its caption above it and its note under it.
inline constexpr gui::Pixels problem_reveal_margin = 12;
inline constexpr gui::Pixels field_reveal_margin = 28;

// A field's text; trimmed of white space at both ends; replaced from code (no event; written
// whole, also a text the field's typing filter refuses, which the field's check then names).
std::string field_text(gui::Entity<kit::InputState> const& field, gui::App& app);
std::string trimmed_field_text(gui::Entity<kit::InputState> const& field, gui::App& app);
void set_field_text(gui::Entity<kit::InputState> const& field, std::string_view text, gui::App& app);

// The stored order defaults, or the built-in ones without a preferences store.
core::OrderDefaults ticket_order_defaults(storage::PrefsStore* prefs);

gui::Entity<OrderTicket> new_order_ticket(TicketServices services, gui::Window& window, gui::App& app);

// The ticket's fields, made in `window`: the quantity with its placeholder, the price, an exit,
// and the time-in-force dropdown showing `label` when given. The number fields carry the typing
// filters (a refused keystroke or paste keeps the field's text, and the field's note says why
// while the text being typed is there: typing_refusal); their checks read what they hold as
// written (app::read_typed_number) and say what is wrong.
gui::Entity<kit::InputState> new_quantity_input(std::string placeholder, gui::Window& window, gui::App& app);
gui::Entity<kit::InputState> new_price_input(gui::Window& window, gui::App& app);
gui::Entity<kit::InputState> new_exit_input(gui::Window& window, gui::App& app);
gui::Entity<kit::SelectState> new_duration_select(
    std::optional<std::string_view> label, gui::Window& window, gui::App& app);

// The subscriptions to the ticket's own fields and to its children's fields and open searches,
// made again as one list.
void resubscribe_ticket_inputs(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx);

// The order defaults read again: the review settings always, the rest (type, time in force,
// quantity, following) only with `reapply` on an untouched new ticket.
void apply_order_defaults(OrderTicket& ticket, bool reapply, gui::Context<OrderTicket>& cx);

// Drops the flow state, the target and the linked children; the exits go off, back to Percent
// with empty texts. Every staging operation starts from it.
void reset_ticket_flow(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx);

// The ticket as a new one starts: no symbol, legs, exits, children, notice or result, the
// order defaults' type, duration and quantity, and no price typed.
void clear_ticket_order(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx);

// After a change of the positions or the orders: a protected position that is no longer held,
// or an updated order that has ended, turns the ticket back into a new order with a notice.
void reset_ticket_if_target_gone(OrderTicket& ticket, gui::Context<OrderTicket>& cx);

// Re-creates the fields in `window` when they belong to another one, keeping their texts.
void rebind_ticket_to_window(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx);

TicketSnapshot snapshot_ticket(OrderTicket const& ticket, gui::App& app);

// Shown or hidden by the main view; hiding closes the children's searches.
void set_ticket_shown(OrderTicket& ticket, bool shown, gui::Context<OrderTicket>& cx);

// The reason used when an order answer carries no message.
std::string_view default_reject_reason();

// Enter in a field: none when it does nothing (guarded, or not editable), else the skip flag
// the submit takes (submit_skips_review).
std::optional<bool> enter_submit_skip_review(OrderTicket const& ticket, gui::App& app);

// Whether the ticket's application-wide shown flag is on.
bool ticket_shown_global(gui::App& app);

// Whether the showing ticket sits in its own window; set by the main view when the ticket moves
// between its hosts (a false value before anything was set changes nothing).
void set_ticket_floating_flag(bool floating, gui::App& app);
// Shown, and not in its own window; false before the ticket was first shown. Charts take Shift
// and Alt clicks as exit prices for the ticket exactly while this holds.
bool ticket_docked_and_shown(gui::App& app);
// Calls `changed` after each change of either flag.
gui::Subscription observe_ticket_visibility(gui::App& app, std::function<void(gui::App&)> changed);

} // namespace kovex::features::order_ticket
