// The steps the program takes with one order document from the broker, shared by the reader
// robustness test and the fuzz target.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/orders/order_event.h>
#include <kovex/core/orders/order_label.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_reply.h>
#include <kovex/core/orders/order_request.h>
#include <nlohmann/json.hpp>

#include <string>

namespace kovex::testing {

using namespace kovex::core;

inline void write_update_requests(UpdateDraft const& update)
{
    ReplaceDraft replace;
    replace.limit_price = update.limit_price;
    replace.stop_price = update.stop_price;
    replace.symbol = update.symbol;
    replace.legs = update.legs;
    replace.quantity = update.quantity;
    replace.side = update.side;
    replace.order_type = update.order_type;
    replace.time_in_force = update.time_in_force;
    replace.orig_cl_ord_id = update.cl_ord_id;
    write_json(to_replace_request(replace, "A1"));
}

inline void use_leg(std::string const& underlying, OrderLeg const& leg)
{
    leg_short_label(leg);
    leg_description(leg);
    leg_draft_from_order_leg(underlying, leg);
}

inline void use_order(OrderRecord const& order)
{
    order_symbol_label(order);
    multi_leg_label(order);
    same_instrument(order, order);
    write_json(to_cancel_request(order, "A1"));
    for (auto const& leg : order.legs)
        use_leg(order.symbol, leg);
    if (auto update = order_update_draft(order))
        write_update_requests(*update);
}

// What the program does with one document from the broker, from the readers to the request
// bodies built from what they read; the event is merged twice, the second time into the order
// the first made. The document is never copied: a copy of a deeply nested value recurses once
// per level.
inline void run_every_step(Json const& document)
{
    read_place_reply(document);
    read_cancel_reply(document);
    read_replace_reply(document);
    read_preview_reply(document);
    message_text(document);
    use_leg("SPY", read_order_leg(document));

    auto orders = read_order_list(document);
    auto events = read_order_event_list(document);
    if (auto record = read_order_record(document))
        orders.push_back(std::move(*record));
    if (auto event = read_order_event(document)) {
        events.push_back(*event);
        events.push_back(std::move(*event));
    }
    auto snapshot = orders_from_events(events);
    for (auto const& event : events)
        merge_order_event(orders, event);
    for (auto const& order : orders)
        use_order(order);
    for (auto const& order : snapshot)
        use_order(order);
}

} // namespace kovex::testing
