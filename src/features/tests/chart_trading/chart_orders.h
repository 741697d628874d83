// Working orders of the symbol XYZ, as the chart trading tests build them.
#pragma once

#include <kovex/core/orders/order_record.h>

#include <optional>
#include <string>

namespace kovex::features::chart_trading::testing {

inline core::OrderRecord order(std::string id, core::OrderSide side, std::string type, double qty,
    std::optional<double> limit, std::optional<double> stop = std::nullopt,
    core::OrderStatus status = core::OrderStatus::New)
{
    core::OrderRecord record;
    record.id = std::move(id);
    record.symbol = "XYZ";
    record.side = side;
    record.order_type = std::move(type);
    record.time_in_force = "DAY";
    record.quantity = qty;
    record.limit_price = limit;
    record.stop_price = stop;
    record.status = status;
    return record;
}

} // namespace kovex::features::chart_trading::testing
