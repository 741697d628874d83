// The linked child orders of the ticket: how a child is made for each order class, its checks
// and steps, its quotes, the removal of children, and the group the ticket's own order and its
// children make, with its quote book, checks and messages.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/order_entry/quote_book.h>

#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {

inline constexpr double most_ticket_quantity = 999'999;

// Single and Bracket take no children, OTO and OCO one, OTOCO two or three.
std::size_t fewest_children(core::LinkKind kind);
std::size_t most_children(core::LinkKind kind);
bool is_linked_class(core::LinkKind kind);

// The class a group of orders makes: Bracket, OTO, OCO or OTOCO.
core::LinkKind linked_group_kind(core::LinkedGroup const& group);

// What the ticket's own order trades: the one leg's contract, else the symbol.
TicketInstrument ticket_instrument(OrderTicket const& ticket);

// The child for position `index` of the list under the ticket's class, with the next id (the
// caller appends it).
LinkedChild new_linked_child_order(OrderTicket& ticket, std::size_t index, gui::Window& window, gui::App& app);

// Class Single and no children; the focus comes back to the ticket from a removed child.
void clear_linked_children(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx);
void keep_focus_in_ticket(
    OrderTicket const& ticket, std::span<LinkedChild const> removed, gui::Window& window, gui::App& app);

LinkedChild const* find_linked_child(OrderTicket const& ticket, std::uint64_t id);

std::optional<std::string> child_quantity_error(LinkedChild const& child, gui::App& app);
std::optional<std::string> child_price_error(LinkedChild const& child, gui::App& app);

// "Order 2" in an OCO pair, "Child {n}" when the children are numbered, else "Child".
std::string child_order_label(core::LinkKind kind, std::size_t index, std::size_t count);

struct ChildQuote {
    std::optional<double> bid;
    std::optional<double> mid;
    std::optional<double> ask;

    bool operator==(ChildQuote const&) const = default;
};

ChildQuote child_quote(OrderTicket const& ticket, LinkedChild const& child, gui::App& app);

// In the Form and Result stages only, for a child that exists.
void set_child_price(OrderTicket& ticket, std::uint64_t id, double price, gui::Context<OrderTicket>& cx);
void step_child_quantity(OrderTicket& ticket, std::uint64_t id, double amount, gui::Context<OrderTicket>& cx);
void step_child_price(OrderTicket& ticket, std::uint64_t id, std::int32_t ticks, gui::Context<OrderTicket>& cx);

// On leaving a child's field, whatever the stage.
void normalize_child_quantity_text(OrderTicket const& ticket, std::uint64_t id, gui::App& app);
void normalize_child_price_text(OrderTicket const& ticket, std::uint64_t id, gui::App& app);

// The signed quantity held in exactly that symbol; 0 when not held.
double held_quantity(OrderTicket const& ticket, std::string_view symbol, gui::App& app);

// The ticket's own order as the parent (OTO, OTOCO) or the first order (OCO).
std::optional<core::StagedOrder> linked_parent_order(OrderTicket const& ticket, gui::App& app);

// The child as an order; in OTO and OTOCO its closing mark reckons with the parent's position.
std::optional<core::StagedOrder> build_child_order(
    OrderTicket const& ticket, LinkedChild const& child, core::StagedOrder const* parent, gui::App& app);

using LinkedGroupResult = tl::expected<core::LinkedGroup, core::LinkGroupError>;

// None when the class is not linked or a field of the parent or of a child cannot be read.
std::optional<LinkedGroupResult> build_linked_group(OrderTicket const& ticket, gui::App& app);

// Quotes and held quantities of the ticket's instrument, then of each child's.
core::QuoteBook ticket_quote_book(OrderTicket const& ticket, gui::App& app);

core::AdvancedOrderIssues linked_group_checks(OrderTicket const& ticket, gui::App& app);

// The group's messages the children's sections do not already show.
std::vector<std::string> linked_group_errors(OrderTicket const& ticket, gui::App& app);

} // namespace kovex::features::order_ticket
