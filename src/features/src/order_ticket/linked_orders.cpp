// Linked child orders: their making, checks, steps and quotes, and the group they make with the
// ticket's own order.
#include <kovex/features/order_ticket/linked_orders.h>

#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_price_grid.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_validation.h>
#include <kovex/features/shared/order_check_routing.h>

#include <kovex/app/price/step_price.h>
#include <kovex/core/format.h>
#include <kovex/core/market/quote.h>
#include <kovex/core/number_text.h>
#include <kovex/core/order_entry/order_entry_linked.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace kovex::features::order_ticket {

namespace {

core::OrderSide opposite(core::OrderSide side)
{
    return side == core::OrderSide::Buy ? core::OrderSide::Sell : core::OrderSide::Buy;
}

core::SecurityKind child_price_kind(LinkedChild const& child)
{
    return is_option_child(child) ? core::SecurityKind::Option : core::SecurityKind::Stock;
}

// Zero, negative, infinite and NaN values all become no value, so callers handle them like an
// empty field.
std::optional<double> finite_positive(std::optional<double> value)
{
    if (!value || !std::isfinite(*value) || !(*value > 0))
        return std::nullopt;
    return value;
}

std::optional<double> child_number(gui::Entity<kit::InputState> const& field, gui::App& app)
{
    return input_number(field, app);
}

// A template, so that a const ticket gives a const child and a mutable one a child that can be
// changed. The pointer leads into linked_children and is void once that vector grows or is
// replaced, so callers keep the id and not the pointer.
template<typename Ticket>
auto* find_child(Ticket& ticket, std::uint64_t id)
{
    auto found = std::find_if(ticket.linked_children.begin(), ticket.linked_children.end(),
        [id](LinkedChild const& child) { return child.id == id; });
    return found == ticket.linked_children.end() ? nullptr : &*found;
}

bool field_focused(gui::Entity<kit::InputState> const& field, gui::Window& window, gui::App& app)
{
    return kit::input_focus_handle(field.read(app)).is_focused(window);
}

} // namespace

// Counts the orders beside the ticket's own one: an OCO pair is the ticket's order and 1 child, an
// OTOCO is the ticket's order and at least 2. Single and Bracket have no linked children and give
// 0.
std::size_t fewest_children(core::LinkKind kind)
{
    switch (kind) {
    case core::LinkKind::Oto:
    case core::LinkKind::Oco: return 1;
    case core::LinkKind::Otoco: return 2;
    case core::LinkKind::Single:
    case core::LinkKind::Bracket: break;
    }
    return 0;
}

// Only OTOCO leaves a choice, of 2 or 3 children. For the other classes the fewest and the most
// are the same number.
std::size_t most_children(core::LinkKind kind)
{
    return kind == core::LinkKind::Otoco ? 3 : fewest_children(kind);
}

// Bracket is left out although a LinkedGroup can hold one, because its exits aren't linked
// children of the ticket.
bool is_linked_class(core::LinkKind kind)
{
    return kind == core::LinkKind::Oto || kind == core::LinkKind::Oco || kind == core::LinkKind::Otoco;
}

// The last branch takes whatever the tests before it leave, so a new kind of group would be
// reported as Otoco without a compile error until it gets its own test.
core::LinkKind linked_group_kind(core::LinkedGroup const& group)
{
    return std::visit(
        [](auto const& members) {
            using Members = std::decay_t<decltype(members)>;
            if constexpr (std::is_same_v<Members, core::Bracket>)
                return core::LinkKind::Bracket;
            else if constexpr (std::is_same_v<Members, core::Oto>)
                return core::LinkKind::Oto;
            else if constexpr (std::is_same_v<Members, core::Oco>)
                return core::LinkKind::Oco;
            else
                return core::LinkKind::Otoco;
        },
        group);
}

// A ticket with no leg, or with two or more, is described by its symbol alone. A single leg gives
// its own contract details, then what can be read from its symbol, then the bare symbol.
TicketInstrument ticket_instrument(OrderTicket const& ticket)
{
    if (ticket.legs.size() != 1)
        return { .symbol = ticket.symbol };
    auto const& leg = ticket.legs.front();
    // The contract's put or call, strike and expiry must all be there. With one missing, the leg's
    // symbol text is tried next.
    if (leg.put_call != core::PutCall::None && leg.strike && leg.expiry)
        return { .symbol = leg.symbol,
            .expiry = leg.expiry,
            .strike = *leg.strike,
            .put = leg.put_call == core::PutCall::Put,
            .closing = leg.closing };
    if (auto instrument = normalize_ticket_symbol(leg.symbol))
        return std::move(*instrument);
    return { .symbol = leg.symbol };
}

// The ticket's order class must be set first, as it picks the child's side and type. For an OTOCO
// with a buying parent, child 0 is a sell limit, child 1 a sell stop and child 2 a sell limit. The
// child is only returned: the caller adds it to the ticket, and its fields have no handlers until
// resubscribe_ticket_inputs runs.
LinkedChild new_linked_child_order(OrderTicket& ticket, std::size_t index, gui::Window& window, gui::App& app)
{
    // A single leg carries the side of the order, so it goes before the ticket's own side.
    auto const parent_side = ticket.legs.size() == 1 ? ticket.legs.front().side : ticket.side;
    LinkedChild child;
    switch (ticket.order_class) {
    case core::LinkKind::Otoco:
        child.order_type = index == 1 ? core::OrderType::Stop : core::OrderType::Limit;
        child.side = opposite(parent_side);
        break;
    case core::LinkKind::Oco:
        child.order_type = core::OrderType::Stop;
        // The child of an OCO is the alternative to the ticket's order and not its exit, so it
        // keeps the same side.
        child.side = parent_side;
        break;
    default:
        child.order_type = core::OrderType::Limit;
        child.side = opposite(parent_side);
        break;
    }
    child.quantity_input = new_quantity_input("0", window, app);
    // The child starts with the ticket's quantity. If that is empty or not positive, the field
    // stays empty and shows its 0 placeholder.
    if (auto const quantity = input_positive_number(ticket.quantity_input, app))
        set_field_text(child.quantity_input, core::format_decimal_trimmed(*quantity), app);
    // The id stays with the child when its place in the list changes; handlers and setters find
    // the child by it.
    child.id = ticket.next_child_id++;
    child.instrument = ticket_instrument(ticket);
    child.price_input = new_exit_input(window, app);
    return child;
}

// Moves the focus from a field that is going away to the ticket. The removed children must still
// be alive here, because their inputs and open searches are asked for the focus.
void keep_focus_in_ticket(
    OrderTicket const& ticket, std::span<LinkedChild const> removed, gui::Window& window, gui::App& app)
{
    for (auto const& child : removed) {
        bool const inside = field_focused(child.quantity_input, window, app)
            || field_focused(child.price_input, window, app)
            || (child.leg_search && child.leg_search->input_focus(app).is_focused(window));
        if (inside) {
            ticket.focus_handle.focus(window);
            return;
        }
    }
}

// The class goes back to Single even when there were no children to remove.
void clear_linked_children(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    ticket.order_class = core::LinkKind::Single;
    // The children leave the ticket but live on in this local: the focus check still needs their
    // fields, while resubscribe_ticket_inputs must no longer find them.
    auto removed = std::exchange(ticket.linked_children, {});
    if (removed.empty())
        return;
    keep_focus_in_ticket(ticket, removed, window, cx.app());
    // In another window than the one the fields were made for, the handlers are left alone;
    // rebind_ticket_to_window remakes fields and handlers together.
    if (window.id() == ticket.window_handle)
        resubscribe_ticket_inputs(ticket, window, cx);
}

LinkedChild const* find_linked_child(OrderTicket const& ticket, std::uint64_t id)
{
    return find_child(ticket, id);
}

// The text is checked first and the size after it. The dereference at the end relies on
// quantity_text_error refusing each text that read_typed_number can't read, so the two must agree.
std::optional<std::string> child_quantity_error(LinkedChild const& child, gui::App& app)
{
    auto const text = trimmed_field_text(child.quantity_input, app);
    if (auto message = quantity_text_error(text, is_option_child(child)))
        return message;
    // Unlike the ticket's own quantity, a child's is not held to a position.
    return quantity_size_error(*app::read_typed_number(text));
}

// A market child needs no price, so text left in its field is no error. For the others the order
// is empty, unreadable, not above zero and last the price grid, so the user gets the most basic
// problem first.
std::optional<std::string> child_price_error(LinkedChild const& child, gui::App& app)
{
    if (child.order_type == core::OrderType::Market)
        return std::nullopt;
    auto const text = trimmed_field_text(child.price_input, app);
    if (text.empty())
        return child.order_type == core::OrderType::Stop ? "Enter a stop price" : "Enter a limit price";
    auto const price = app::read_typed_number(text);
    if (!price)
        return "Enter a price, like 12.50";
    if (price->value <= 0)
        return "Price must be above zero";
    return typed_price_error(*price, child_price_kind(child));
}

// In an OCO the ticket's own order counts as the first, so its child is Order 2. Otherwise the
// number shows only when there are several: index 1 of 2 gives Child 2, index 0 of 1 just Child.
std::string child_order_label(core::LinkKind kind, std::size_t index, std::size_t count)
{
    if (kind == core::LinkKind::Oco)
        return "Order 2";
    if (count > 1)
        return "Child " + std::to_string(index + 1);
    return "Child";
}

// Each of bid, mid and ask can be missing by itself, and a symbol without a stored quote gives
// none of them. The prices are put on the grid of the child's own kind, which may differ from that
// of the ticket's order.
ChildQuote child_quote(OrderTicket const& ticket, LinkedChild const& child, gui::App& app)
{
    auto const stored = app::market_store_quote(ticket.stores.market.read(app), child.instrument.symbol);
    if (!stored)
        return {};
    auto const kind = child_price_kind(child);
    auto const& quote = stored->quote;
    ChildQuote result { positive_on_grid(quote.bid, kind), std::nullopt, positive_on_grid(quote.ask, kind) };
    // The mid comes from the raw sides and not from the gridded ones, so that it is rounded once.
    // A bid of 1.00 and an ask of 1.05 go in as their sum with a divisor of 2, which is 1.025
    // before the grid.
    auto const bid = quote.bid ? fine_units(*quote.bid) : std::nullopt;
    auto const ask = quote.ask ? fine_units(*quote.ask) : std::nullopt;
    if (bid && ask) {
        auto const mid = fine_onto_grid(*bid + *ask, 2, kind);
        if (mid > 0)
            result.mid = price_of_units(mid);
    }
    return result;
}

// Does nothing when the child has been removed meanwhile or the stage no longer allows edits. The
// two step functions below keep the same rule.
void set_child_price(OrderTicket& ticket, std::uint64_t id, double price, gui::Context<OrderTicket>& cx)
{
    auto* child = find_child(ticket, id);
    if (!child || !stage_is_editable(ticket.stage))
        return;
    set_field_text(child->price_input, ticket_format_price(price, child_price_kind(*child)), cx.app());
    cx.notify();
}

void step_child_quantity(OrderTicket& ticket, std::uint64_t id, double amount, gui::Context<OrderTicket>& cx)
{
    auto* child = find_child(ticket, id);
    if (!child || !stage_is_editable(ticket.stage))
        return;
    double const quantity = finite_positive(child_number(child->quantity_input, cx.app())).value_or(0);
    // A step up gives at least 1. A step down stops at 1, or at the present quantity if that is
    // already below 1: 5 less 10 gives 1, and 0.5 less 1 stays 0.5.
    double next = amount >= 0 ? std::max(quantity + amount, 1.0) : std::max(quantity + amount, std::min(quantity, 1.0));
    // The cap goes before the rounding, which leaves at most four decimals.
    next = core::round_half_away(std::min(next, most_ticket_quantity), 4);
    // Reached by a step down from an empty field, which counts as 0, or by a quantity so small
    // that it rounds to 0. Both become 1.
    if (!(next > 0))
        next = 1;
    set_field_text(child->quantity_input, core::format_decimal_trimmed(next), cx.app());
    cx.notify();
}

void step_child_price(OrderTicket& ticket, std::uint64_t id, std::int32_t ticks, gui::Context<OrderTicket>& cx)
{
    auto* child = find_child(ticket, id);
    if (!child || !stage_is_editable(ticket.stage))
        return;
    auto& app = cx.app();
    // Steps from the typed price if it is usable, otherwise from the quote's mid, then its bid,
    // then its ask. With none of these there is nothing to step from and the field stays as it is.
    auto start = finite_positive(child_number(child->price_input, app));
    if (!start) {
        auto const quote = child_quote(ticket, *child, app);
        start = quote.mid ? quote.mid : quote.bid ? quote.bid : quote.ask;
    }
    if (!start)
        return;
    auto const kind = child_price_kind(*child);
    // Options step in whole cents, stocks by a tick that depends on the price.
    auto const grid = kind == core::SecurityKind::Option ? app::TickGrid::WholeCents : app::TickGrid::ByPrice;
    double const stepped = app::step_price(*start, ticks, grid, app::StepFloor::OneTick);
    set_field_text(child->price_input, ticket_format_price(stepped, kind), app);
    cx.notify();
}

// Run when the field loses focus and after a move to another window. Text that can't be tidied
// stays as typed, so that child_quantity_error can say what is wrong with it. The price version
// below works alike.
void normalize_child_quantity_text(OrderTicket const& ticket, std::uint64_t id, gui::App& app)
{
    auto const* child = find_linked_child(ticket, id);
    if (!child)
        return;
    if (auto const tidy = tidy_quantity_text(trimmed_field_text(child->quantity_input, app)))
        set_field_text(child->quantity_input, *tidy, app);
}

void normalize_child_price_text(OrderTicket const& ticket, std::uint64_t id, gui::App& app)
{
    auto const* child = find_linked_child(ticket, id);
    if (!child)
        return;
    if (auto const tidy = parse_price_text(trimmed_field_text(child->price_input, app)))
        set_field_text(child->price_input, *tidy, app);
}

// The quantity is signed, so a short position is below zero; no position gives 0.
double held_quantity(OrderTicket const& ticket, std::string_view symbol, gui::App& app)
{
    auto const position = app::position_for_symbol(ticket.stores.positions.read(app), symbol);
    return position ? position->quantity : 0;
}

// A spread and a leg without its full contract can't lead a linked group, so they give no order.
std::optional<core::StagedOrder> linked_parent_order(OrderTicket const& ticket, gui::App& app)
{
    if (ticket.legs.size() > 1)
        return std::nullopt;
    if (ticket.legs.size() == 1 && !leg_is_complete_contract(ticket.legs.front()))
        return std::nullopt;
    auto order = ticket_entry_order(ticket, app);
    // As in new_linked_child_order, the single leg's side replaces the one from the ticket.
    if (order && ticket.legs.size() == 1)
        order->side = ticket.legs.front().side;
    return order;
}

// Gives no order while a needed quantity or price is missing. The parent may be null, which means
// that the child stands beside it and doesn't wait for its fill.
std::optional<core::StagedOrder> build_child_order(
    OrderTicket const& ticket, LinkedChild const& child, core::StagedOrder const* parent, gui::App& app)
{
    auto const quantity = finite_positive(child_number(child.quantity_input, app));
    if (!quantity)
        return std::nullopt;
    core::StagedOrder order;
    order.symbol = child.instrument.symbol;
    order.quantity = *quantity;
    order.side = child.side;
    order.order_type = child.order_type;
    // Children have no duration of their own; they share the ticket's.
    order.time_in_force = ticket.time_in_force;
    switch (child.order_type) {
    case core::OrderType::Limit:
    case core::OrderType::Stop: {
        auto const price = finite_positive(child_number(child.price_input, app));
        if (!price)
            return std::nullopt;
        (child.order_type == core::OrderType::Limit ? order.limit_price : order.stop_price) = price;
        break;
    }
    case core::OrderType::Market: break;
    default: return std::nullopt;
    }
    if (!is_option_child(child))
        return order;
    // In OTO and OTOCO the child reckons with the position its parent opens.
    double const held = core::round_half_away(core::position_after_order(child.instrument.symbol,
                                                  held_quantity(ticket, child.instrument.symbol, app), parent),
        4);
    // Selling a long or buying back a short closes, all else opens. With nothing held and a parent
    // that buys 2 of the same contract, held is 2 and a selling child closes. Without a parent
    // held is 0, and the same child opens.
    bool const closing
        = (child.side == core::OrderSide::Sell && held > 0) || (child.side == core::OrderSide::Buy && held < 0);
    // Dereferences the expiry, so is_option_child must hold only for a child that has one.
    return core::with_option_contract(std::move(order),
        core::ContractFields { .expiry = *child.instrument.expiry,
            .strike = child.instrument.strike,
            .put_call = child.instrument.put ? core::PutCall::Put : core::PutCall::Call,
            .position_effect = closing ? core::PositionEffect::Close : core::PositionEffect::Open });
}

// Has two ways to fail. No value at all means that the orders can't be built yet or the class
// isn't a linked one; a value holding an error means that the orders exist but don't fit together
// as a group.
std::optional<LinkedGroupResult> build_linked_group(OrderTicket const& ticket, gui::App& app)
{
    if (!is_linked_class(ticket.order_class))
        return std::nullopt;
    auto const parent = linked_parent_order(ticket, app);
    if (!parent)
        return std::nullopt;
    // In an OCO only one of the two orders is meant to fill, so the child must not count on the
    // position of the other.
    bool const follows_parent = ticket.order_class != core::LinkKind::Oco;
    std::vector<core::StagedOrder> children;
    for (auto const& child : ticket.linked_children) {
        auto order = build_child_order(ticket, child, follows_parent ? &*parent : nullptr, app);
        if (!order)
            return std::nullopt;
        children.push_back(std::move(*order));
    }
    return core::build_linked_orders(ticket.order_class, *parent, children);
}

// Holds the quote and held quantity for the ticket's symbol and each child's. A symbol without a
// quote still goes in with its position, and one shared by several orders is added again with the
// same values.
core::QuoteBook ticket_quote_book(OrderTicket const& ticket, gui::App& app)
{
    auto const& market = ticket.stores.market.read(app);
    auto book = core::new_quote_book();
    auto const add = [&](std::string const& symbol) {
        core::QuoteSnapshot snapshot;
        if (auto const stored = app::market_store_quote(market, symbol)) {
            snapshot.last = core::quote_price(stored->quote);
            snapshot.bid = stored->quote.bid;
            snapshot.ask = stored->quote.ask;
        }
        snapshot.position = held_quantity(ticket, symbol, app);
        core::insert_quote(book, symbol, snapshot);
    };
    add(ticket_instrument(ticket).symbol);
    for (auto const& child : ticket.linked_children)
        add(child.instrument.symbol);
    return book;
}

// Stays empty both when the group can't be built and when its orders don't fit together;
// linked_group_errors is the one that tells the second case.
core::AdvancedOrderIssues linked_group_checks(OrderTicket const& ticket, gui::App& app)
{
    auto const group = build_linked_group(ticket, app);
    if (!group || !*group)
        return {};
    return core::group_position_issues(**group, ticket_quote_book(ticket, app));
}

// Stops at the first step that fails, since each later one builds on it: no spread, usable
// positions, a group that can be built, orders that fit together, and last the checks against
// quotes and positions.
std::vector<std::string> linked_group_errors(OrderTicket const& ticket, gui::App& app)
{
    if (!is_linked_class(ticket.order_class))
        return {};
    if (ticket.legs.size() >= 2)
        return { "A spread can't be part of a linked order" };
    if (auto const gate = positions_gate(ticket.stores.positions.read(app)))
        return { *gate };
    auto const group = build_linked_group(ticket, app);
    // Fields not yet filled in give no group error. child_quantity_error and child_price_error
    // report those for each child.
    if (!group)
        return {};
    if (!*group)
        return { core::fmt_link_group_error(group->error()) };
    return linked_group_issue_texts(
        core::group_position_issues(**group, ticket_quote_book(ticket, app)), ticket.order_class);
}

} // namespace kovex::features::order_ticket
