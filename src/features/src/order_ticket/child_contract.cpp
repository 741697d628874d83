// A linked child's contract search: picks, the change of instrument, the close and the answers.
#include <kovex/features/order_ticket/child_contract.h>

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_staging.h>

#include <kovex/core/accounts/positions.h>
#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::features::order_ticket {

namespace {

// Changes the instrument of one linked child order from a search pick and keeps its quantity,
// price and search box in step. A pick finds the child by id, refuses an index, replaces the
// instrument, closes the search and then syncs subscriptions. Moving between stock and option
// converts the quantity by the contract size, and a different symbol clears the price unless a new
// one is given. Search results go to every child whose search is open.
constexpr std::int64_t shares_per_contract = 100;
constexpr unsigned quantity_decimals = 4;
// Must stay equal to ten to the power of quantity_decimals, since it turns whole shares into the
// units that decimal_units returns.
constexpr std::int64_t quantity_scale = 10'000;

// Ids are used because a child's place in the vector can change. The index found is good only
// until the vector is next altered.
std::optional<std::size_t> child_index(OrderTicket const& ticket, std::uint64_t id)
{
    auto found = std::find_if(ticket.linked_children.begin(), ticket.linked_children.end(),
        [id](LinkedChild const& child) { return child.id == id; });
    if (found == ticket.linked_children.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - ticket.linked_children.begin());
}

// Shares to contracts (at least one, 2.5 contracts rounding to 3) or contracts to shares.
std::optional<std::string> converted_quantity(double quantity, bool to_contracts)
{
    auto const units = core::decimal_units(quantity, quantity_decimals);
    if (!units)
        return std::nullopt;
    if (to_contracts) {
        // 40 shares are 400,000 units; divided by 1,000,000 that rounds to 0 and is raised to 1,
        // so a small holding does not become an empty order.
        auto const contracts
            = std::max<std::int64_t>(core::divide_half_away(*units, shares_per_contract * quantity_scale), 1);
        return core::format_decimal_trimmed(static_cast<double>(contracts));
    }
    // Going to shares needs no rounding: 3 contracts are 30,000 units, times 100 gives 3,000,000,
    // which is 300 shares.
    return core::format_decimal_trimmed(core::from_decimal_units(*units * shares_per_contract, quantity_decimals));
}

bool is_index_kind(std::string_view kind)
{
    return core::equals_ignore_ascii_case(kind, "index");
}

} // namespace

void pick_child_contract(OrderTicket& ticket, std::uint64_t id, std::string symbol, std::optional<std::string> kind,
    gui::Window& window, gui::Context<OrderTicket>& cx)
{
    auto const index = child_index(ticket, id);
    // A pick may arrive after its child was removed or the ticket moved on from editing, and is
    // then dropped without a message.
    if (!index || !stage_is_editable(ticket.stage))
        return;
    auto instrument = normalize_ticket_symbol(symbol);
    if (!instrument)
        return;
    auto& app = cx.app();
    auto& child = ticket.linked_children[*index];
    // A stated kind decides. Without one, the symbol is compared with the last refusal, so
    // entering a refused index again as plain text is refused too.
    bool const looks_like_index = kind ? is_index_kind(*kind) : child.refused_symbol == instrument->symbol;
    if (looks_like_index && !is_option_instrument(*instrument)) {
        child.message = "Indices can't be traded";
        child.refused_symbol = instrument->symbol;
        cx.notify();
        return;
    }
    // The Enter that took the pick must not also submit the ticket.
    if (child.leg_search && child.leg_search->input_focus(app).is_focused(window))
        ticket.enter_guard = true;
    set_child_instrument(ticket, *index, std::move(*instrument), std::nullopt, app);
    close_child_search(ticket, id, window, cx);
    sync_ticket_subscriptions(ticket, app);
    cx.notify();
}

void set_child_instrument(
    OrderTicket& ticket, std::size_t index, TicketInstrument instrument, std::optional<double> price, gui::App& app)
{
    auto& child = ticket.linked_children[index];
    // Both this and was_option must be read before the instrument is replaced, as they describe
    // the old one.
    bool const same = core::same_symbol_loose(child.instrument.symbol, instrument.symbol);
    bool const was_option = is_option_child(child);
    child.instrument = std::move(instrument);
    child.message.reset();
    child.refused_symbol.reset();
    bool const now_option = is_option_child(child);
    if (was_option != now_option) {
        // An empty, zero or unreadable quantity is left as typed, and so is one that cannot be
        // converted.
        auto const quantity = input_number(child.quantity_input, app);
        if (quantity && std::isfinite(*quantity) && *quantity > 0) {
            if (auto const text = converted_quantity(*quantity, now_option))
                set_field_text(child.quantity_input, *text, app);
        }
    }
    // A usable price wins even for the same symbol. Otherwise the old price stays only if the
    // symbol is unchanged, because it means nothing for another instrument.
    if (price && std::isfinite(*price) && *price > 0)
        set_field_text(child.price_input,
            ticket_format_price(*price, now_option ? core::SecurityKind::Option : core::SecurityKind::Stock), app);
    else if (!same)
        set_field_text(child.price_input, "", app);
}

void close_child_search(OrderTicket& ticket, std::uint64_t id, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    auto const index = child_index(ticket, id);
    if (!index)
        return;
    auto& child = ticket.linked_children[*index];
    if (!child.leg_search)
        return;
    auto& app = cx.app();
    // Read before the reset, since the input is gone afterwards. Focus then moves to the quantity
    // field so that typing stays within the child, but only if the search had it.
    bool const focused = child.leg_search->input_focus(app).is_focused(window);
    child.leg_search.reset();
    if (focused)
        kit::focus_input(child.quantity_input.read(app), window);
    cx.notify();
}

void forward_child_search_results(OrderTicket const& ticket, std::string const& query,
    std::vector<net::SymbolSearchResult> const& results, gui::App& app)
{
    for (auto const& child : ticket.linked_children) {
        if (child.leg_search)
            child.leg_search->set_results(query, results, app);
    }
}

} // namespace kovex::features::order_ticket
