// A replaced order works on under a newer client order id: finding the record that carries an
// order now, and whether it has ended.
#pragma once

#include <kovex/core/orders/order_record.h>

#include <span>
#include <string_view>

namespace kovex::core {

// The order that took a REPLACED order's place: another record whose origClOrdId names this
// record's client order id (or its id); nullptr when the replacement was folded into this
// record itself, or is not known yet.
OrderRecord const* replacing_order(std::span<OrderRecord const> orders, OrderRecord const& order);

// The record whose id or client order id (or, once replaced in place, origClOrdId) is `id`,
// followed through its replacing orders; nullptr when no record has the id.
OrderRecord const* current_order(std::span<OrderRecord const> orders, std::string_view id);

// FILLED, CANCELED, REJECTED or EXPIRED. A REPLACED order has not ended: it works on under its
// newer id until the order carrying it ends.
bool order_has_ended(OrderStatus status);

} // namespace kovex::core
