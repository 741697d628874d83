// Staging the ticket from other widgets' intents, the legs' upkeep, the ticket's quote wishes and
// the protect screen's note on the exits it replaces.
#include <kovex/features/order_ticket/ticket_staging.h>

#include <kovex/features/order_ticket/child_contract.h>
#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_pricing.h>

#include <kovex/core/format.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/overloaded.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kovex::features::order_ticket {

namespace {

// An exit replacement in flight is never disturbed.
bool replacement_in_flight(OrderTicket const& ticket)
{
    // Both conditions must hold: an ordinary order or an update that is still being sent does not
    // stop the ticket from being staged again.
    return protect_target(ticket.target)
        && (std::holds_alternative<stage::Sending>(ticket.stage)
            || std::holds_alternative<stage::CancellingExits>(ticket.stage));
}

core::OrderType default_order_type(core::OrderDefaults const& defaults)
{
    return core::order_defaults_is_market(defaults) ? core::OrderType::Market : core::OrderType::Limit;
}

// The fields every staging operation starts a new order with.
void start_new_order(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    // Callers run this after their early returns and before they write their own fields, so a
    // refused intent leaves the ticket untouched and nothing written later is wiped by the reset.
    reset_ticket_flow(ticket, window, cx);
    ticket.last_result.reset();
    ticket.stage = stage::Form {};
    ticket.show_field_errors = false;
    ticket.price_fraction = 0;
}

// Folds the working order's time in force into the two values used here for exits. Case is
// ignored, so "gtc" gives Gtc, while "DAY", an empty string or any other text gives Day.
core::TimeInForce exit_time_in_force_of(core::OrderRecord const& order)
{
    auto const text = core::ascii_upper(order.time_in_force);
    return text == "GTC" || text == "IOC" || text == "FOK" ? core::TimeInForce::Gtc : core::TimeInForce::Day;
}

// Shows a working exit as an absolute price, whatever mode the field was in before. The mode is
// set along with the text because the number is formatted for ExitMode::Price; a missing price is
// written as 0.
void write_exit(OrderTicket& ticket, ExitKind kind, std::optional<double> price, gui::App& app)
{
    auto& field = exit_field(ticket, kind);
    field.mode = ExitMode::Price;
    field.enabled = true;
    set_field_text(field.input, format_exit_value(ExitMode::Price, price.value_or(0)), app);
}

void wish_quotes(std::vector<app::MarketDataWish>& wishes, std::string symbol, bool option)
{
    wishes.push_back(app::MarketDataWish {
        .symbol = std::move(symbol), .is_option = static_cast<std::uint8_t>(option), .quotes = 1 });
}

} // namespace

// Replaces whatever the ticket held with a stock order. Each value the intent leaves out is taken
// from the trader's defaults.
void stage_order(OrderTicket& ticket, intent::StageOrder order, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (replacement_in_flight(ticket))
        return;
    auto& app = cx.app();
    auto const defaults = ticket_order_defaults(ticket.prefs);
    start_new_order(ticket, window, cx);
    ticket.legs.clear();
    ticket.symbol = std::move(order.symbol);
    ticket.side = order.side;
    ticket.order_type = order.order_type.value_or(default_order_type(defaults));
    ticket.time_in_force = order.time_in_force.value_or(core::order_defaults_tif(defaults));
    show_ticket_duration(ticket, app);
    // Zero, a negative number and NaN all fail this test and take the default quantity; an intent
    // for 25 keeps 25.
    double const quantity = order.quantity > 0 ? order.quantity : core::order_defaults_quantity(defaults);
    set_quantity_text(ticket, core::format_decimal_trimmed(quantity), app);
    // A price the user picked (a book level, a print) is held; a quote's seed shows until the
    // live price takes over, when the defaults say the ticket follows.
    if (order.price) {
        // Example: a picked price of 10.50 turns following off and stays. The same price seeded
        // from a quote, with the default on, is written first and then handed to the repricing
        // below.
        ticket.follow_live_price = order.price_from_quote && defaults.follow_live_price;
        set_price_text(ticket, ticket_format_price(*order.price, core::SecurityKind::Stock), app);
    } else {
        ticket.follow_live_price = defaults.follow_live_price;
    }
    // Skipped only for a held price, which repricing could overwrite.
    if (!order.price || ticket.follow_live_price)
        reprice_from_quote(ticket, cx);
    sync_ticket_subscriptions(ticket, app);
    cx.notify();
}

// Stages a whole set of legs at once, in place of the ticket's current ones. An empty set is
// refused before the reset, so it does not clear the ticket.
void stage_legs(OrderTicket& ticket, intent::StageLegs legs, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (replacement_in_flight(ticket) || legs.legs.empty())
        return;
    auto& app = cx.app();
    auto const defaults = ticket_order_defaults(ticket.prefs);
    start_new_order(ticket, window, cx);
    ticket.symbol = std::move(legs.underlying);
    ticket.side = legs.side;
    // The trader's default order type is not consulted for legs; the ticket starts as a limit
    // order even when that default is market.
    ticket.order_type = core::OrderType::Limit;
    ticket.time_in_force = core::order_defaults_tif(defaults);
    show_ticket_duration(ticket, app);
    set_quantity_text(ticket, core::format_decimal_trimmed(legs.quantity), app);
    ticket.follow_live_price = defaults.follow_live_price;
    ticket.legs = ticket_leg_from_spec(std::move(legs.legs));
    // The first leg decides the ticket's side, as it does in refresh_leg_marks and in the draft
    // built at submission. The intent's own side stands only if the conversion yields no legs.
    if (!ticket.legs.empty())
        ticket.side = ticket.legs.front().side;
    sync_ticket_subscriptions(ticket, app);
    reprice_from_quote(ticket, cx);
    cx.notify();
}

// One click on a contract can end in several ways: it fills a linked child that is searching,
// becomes the one leg of an update, joins the spread being built, raises a held leg's ratio, or
// starts a new ticket.
void add_option_leg(OrderTicket& ticket, intent::AddLeg leg, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (replacement_in_flight(ticket))
        return;
    auto& app = cx.app();
    bool const editable = stage_is_editable(ticket.stage);

    // A child whose contract search is open takes the contract instead.
    if (editable && ticket.ticket_shown && is_linked_class(ticket.order_class)) {
        auto const searching = std::find_if(ticket.linked_children.begin(), ticket.linked_children.end(),
            [](LinkedChild const& child) { return child.leg_search != nullptr; });
        if (searching != ticket.linked_children.end()) {
            // The index and id are copied out of the iterator first, because the calls below
            // change the ticket that owns the children.
            auto const index = static_cast<std::size_t>(searching - ticket.linked_children.begin());
            auto const id = searching->id;
            // A contract without a strike is stored with strike 0, and anything other than a put
            // is stored as not a put. The ticket's own legs are left alone on this path.
            set_child_instrument(ticket, index,
                TicketInstrument { .symbol = leg.contract_symbol,
                    .expiry = leg.expiry,
                    .strike = leg.strike.value_or(0),
                    .put = leg.put_call == core::PutCall::Put },
                leg.price, app);
            close_child_search(ticket, id, window, cx);
            sync_ticket_subscriptions(ticket, app);
            cx.notify();
            return;
        }
    }

    bool const updating = update_target(ticket.target) != nullptr;
    // A working order's legs are not extended.
    if (updating)
        ticket.legs.clear();
    if (!ticket.legs.empty()) {
        // Legs gather into a spread only while it is being built: a placed spread still shown, or
        // a ticket cancelled or closed, gives the next leg a ticket of its own.
        bool const building = editable && ticket.ticket_shown && !ticket.last_result;
        if (building && core::equals_ignore_ascii_case(ticket.symbol, leg.underlying)) {
            // The same contract is never added twice. In a spread of A x1 and B x1, clicking A
            // again gives A x2 and B x1. A lone leg, or one marked as closing, stays as it is and
            // the click has no effect.
            auto const same = std::find_if(ticket.legs.begin(), ticket.legs.end(),
                [&](TicketLeg const& held) { return held.symbol == leg.contract_symbol; });
            if (same != ticket.legs.end()) {
                if (ticket.legs.size() > 1 && !same->closing) {
                    // The ratio is unsigned, so one more step at the maximum would wrap it to 0.
                    if (same->ratio < std::numeric_limits<std::uint32_t>::max())
                        ++same->ratio;
                    reprice_from_quote(ticket, cx);
                    cx.notify();
                }
                return;
            }
            // The trader clicked in the chain: the refusal shows as a notification in the
            // ticket's window, whichever host it sits in.
            if (ticket.legs.size() >= max_ticket_legs) {
                cx.emit(TicketEvent { ticket_event::Notification { std::string(too_many_legs_text) } });
                return;
            }
        } else {
            // Another underlying, or a ticket no longer being built, drops the old legs; the empty
            // list then leads into the fresh start below.
            ticket.legs.clear();
        }
    }

    ticket.last_result.reset();
    // An update keeps its order and takes the contract as its one leg.
    if (ticket.legs.empty() && !updating) {
        // Runs for the first leg of a new ticket only. Later legs skip it, so the quantity,
        // duration and order type the trader has set survive while the spread grows.
        auto const defaults = ticket_order_defaults(ticket.prefs);
        reset_ticket_flow(ticket, window, cx);
        ticket.symbol = leg.underlying;
        ticket.side = leg.side;
        ticket.order_type = core::OrderType::Limit;
        ticket.time_in_force = core::order_defaults_tif(defaults);
        show_ticket_duration(ticket, app);
        set_quantity_text(ticket, core::format_decimal_trimmed(core::order_defaults_quantity(defaults)), app);
        ticket.price_fraction = 0;
        ticket.follow_live_price = defaults.follow_live_price;
        ticket.stage = stage::Form {};
        ticket.show_field_errors = false;
    }
    // The contract's strings are moved out of the intent here, so whatever needs them, such as the
    // underlying and the duplicate search, has to come earlier.
    ticket.legs.push_back(TicketLeg {
        .strike = leg.strike,
        .price = leg.price,
        .symbol = std::move(leg.contract_symbol),
        .label = std::move(leg.label),
        .expiry = std::move(leg.expiry),
        .ratio = 1,
        .side = leg.side,
        .security_type = core::SecurityKind::Option,
        .closing = false,
        .put_call = leg.put_call,
    });
    // The closing flag starts out false and is settled here against the positions held. For an
    // update the flags are not derived from positions.
    if (!updating)
        mark_closing_legs(ticket.legs, ticket.stores.positions.read(app));
    // Linked children go with a single-leg ticket only, so the second leg of a spread clears them.
    if (ticket.legs.size() > 1 && ticket.order_class != core::LinkKind::Single)
        clear_linked_children(ticket, window, cx);
    sync_ticket_subscriptions(ticket, app);
    reprice_from_quote(ticket, cx);
    cx.notify();
}

// Fills the form with a working order's terms. Linked classes do not apply to an update, so the
// class is forced to Single.
void load_order_for_update(
    OrderTicket& ticket, UpdatableOrder order, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (replacement_in_flight(ticket))
        return;
    auto& app = cx.app();
    start_new_order(ticket, window, cx);
    ticket.order_class = core::LinkKind::Single;
    ticket.symbol = order.symbol;
    ticket.side = order.side;
    ticket.legs = order.legs;
    ticket.order_type = order.order_type;
    ticket.time_in_force = order.time_in_force;
    show_ticket_duration(ticket, app);
    set_quantity_text(ticket, core::format_decimal_trimmed(order.quantity), app);
    // With following left on, the live price could replace the price the order is working at.
    ticket.follow_live_price = false;
    // A stop price is shown read-only by the form, never loaded into a field.
    if (order.limit_price)
        set_price_text(ticket, ticket_format_price(*order.limit_price, ticket_price_kind(ticket)), app);
    else
        reprice_from_quote(ticket, cx);
    // The order is moved into the target last, because the lines above still read its fields.
    ticket.target = target::Update { std::move(order) };
    sync_ticket_subscriptions(ticket, app);
    cx.notify();
}

// Turns the ticket into the exit form for one held position, filled from the exits already working
// or with both exits switched on.
void load_position_for_protect(
    OrderTicket& ticket, intent::Protect protect, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    if (replacement_in_flight(ticket))
        return;
    auto& app = cx.app();
    auto const position = app::position_for_symbol(ticket.stores.positions.read(app), protect.symbol);
    // Without an open position there is nothing to protect, and the ticket keeps what it was
    // showing.
    if (!position || position->quantity == 0)
        return;
    start_new_order(ticket, window, cx);
    auto parts = core::split_contract_symbol(protect.symbol);
    ticket.legs.clear();
    ticket.symbol = parts.underlying;
    // Exits trade against the position. A quantity of -3 is a short, so the side is Buy and the
    // quantity field shows 3.
    bool const is_long = position->quantity > 0;
    ticket.side = is_long ? core::OrderSide::Sell : core::OrderSide::Buy;
    set_quantity_text(ticket, core::format_decimal_trimmed(std::fabs(position->quantity)), app);
    // The target is set before working_exits runs, since that call gets the position through the
    // ticket alone. The underlying was copied above because the parts are moved here.
    ticket.target = target::Protect { std::move(parts), is_long };

    auto const working = working_exits(ticket, app);
    // One order sets the time in force for both exits: the first take profit if there is one, else
    // the first stop loss, else GTC.
    auto const* first = !working.take_profits.empty() ? &working.take_profits.front()
        : !working.stop_losses.empty()                ? &working.stop_losses.front()
                                                      : nullptr;
    ticket.exit_time_in_force = first ? exit_time_in_force_of(*first) : core::TimeInForce::Gtc;
    if (first) {
        // Only the kinds that are working are written. With a take profit alone, the stop loss is
        // not switched on here.
        if (!working.take_profits.empty())
            write_exit(ticket, ExitKind::TakeProfit, working.take_profits.front().limit_price, app);
        if (!working.stop_losses.empty())
            write_exit(ticket, ExitKind::StopLoss, working.stop_losses.front().stop_price, app);
    } else {
        set_exit_enabled(ticket, ExitKind::TakeProfit, true, window, cx);
        set_exit_enabled(ticket, ExitKind::StopLoss, true, window, cx);
    }
    sync_ticket_subscriptions(ticket, app);
    cx.notify();
}

void apply_ticket_intent(OrderTicket& ticket, TicketIntent intent, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    // The intent is held by value, so each handler may move its alternative out. There is no
    // catch-all, so a new kind of intent does not compile until it gets a handler.
    std::visit(
        core::Overloaded {
            [&](intent::StageOrder& order) { stage_order(ticket, std::move(order), window, cx); },
            [&](intent::AddLeg& leg) { add_option_leg(ticket, std::move(leg), window, cx); },
            [&](intent::StageLegs& legs) { stage_legs(ticket, std::move(legs), window, cx); },
            [&](intent::Protect& protect) { load_position_for_protect(ticket, std::move(protect), window, cx); },
            [&](intent::UpdateOrder& update) { load_order_for_update(ticket, std::move(update.order), window, cx); },
        },
        intent);
}

void remove_ticket_leg(OrderTicket& ticket, std::size_t index, gui::Window& window, gui::Context<OrderTicket>& cx)
{
    // An index past the end is ignored, and so is any removal during an update.
    if (index >= ticket.legs.size() || update_target(ticket.target))
        return;
    ticket.legs.erase(ticket.legs.begin() + static_cast<std::ptrdiff_t>(index));
    // Runs straight after the erase, as the first leg may now be another one, with another side.
    refresh_leg_marks(ticket, cx.app());
    if (ticket.legs.size() > 1 && ticket.order_class != core::LinkKind::Single)
        clear_linked_children(ticket, window, cx);
    sync_ticket_subscriptions(ticket, cx.app());
    reprice_from_quote(ticket, cx);
    cx.notify();
}

void refresh_leg_marks(OrderTicket& ticket, gui::App& app)
{
    if (ticket.legs.empty())
        return;
    // A ratio has meaning only against other legs. If a x1 and x2 spread loses its x1 leg, the
    // remaining leg goes back to x1.
    if (ticket.legs.size() == 1)
        ticket.legs.front().ratio = 1;
    ticket.side = ticket.legs.front().side;
    if (!update_target(ticket.target))
        mark_closing_legs(ticket.legs, ticket.stores.positions.read(app));
}

// Builds the full list of wishes from the ticket's present state on every call, so it has to be
// called again after the symbol, legs, children or target change.
void sync_ticket_subscriptions(OrderTicket const& ticket, gui::App&)
{
    std::vector<app::MarketDataWish> wishes;
    if (!ticket.symbol.empty())
        wish_quotes(wishes, ticket.symbol, false);
    for (auto const& leg : ticket.legs)
        wish_quotes(wishes, leg.symbol, true);
    for (auto const& child : ticket.linked_children) {
        auto const& symbol = child.instrument.symbol;
        // Children often share the ticket's symbol or each other's, so a symbol already listed, in
        // any letter case, is not wished for twice.
        bool const listed = std::any_of(wishes.begin(), wishes.end(),
            [&](app::MarketDataWish const& wish) { return core::equals_ignore_ascii_case(wish.symbol, symbol); });
        // A child does not say whether it is an option; a symbol that parses as an OCC contract is
        // taken as one.
        if (!listed)
            wish_quotes(wishes, symbol, core::parse_occ_symbol(symbol).has_value());
    }
    if (auto const* protect = protect_target(ticket.target); protect && protect->position.option)
        wish_quotes(wishes, protect->position.symbol, true);
    app::want_market_data(ticket.subscription, std::move(wishes));
}

// Returns nothing when no exit is working, since saving then replaces nothing. Otherwise take
// profits are listed first, then stop losses, with a dot between entries.
std::optional<std::string> exit_replacement_note(OrderTicket const& ticket, gui::App& app)
{
    auto const working = working_exits(ticket, app);
    if (working.take_profits.empty() && working.stop_losses.empty())
        return std::nullopt;
    std::string list;
    auto const add = [&](std::string_view label, std::optional<double> price) {
        if (!list.empty())
            list += " \u00b7 ";
        list += label;
        list += " $";
        list += format_exit_value(ExitMode::Price, price.value_or(0));
    };
    for (auto const& order : working.take_profits)
        add("TP", order.limit_price);
    for (auto const& order : working.stop_losses)
        add("SL", order.stop_price);
    return "Saving replaces the working exits (" + list
        + "). They're cancelled first; the new ones go in once every cancel is confirmed.";
}

} // namespace kovex::features::order_ticket
