// What the user interface receives after an order is placed: one line per order of a
// linked group (none for a plain order), the result text and whether the order went in.
#pragma once

#include <kovex/core/linked_orders/group_role.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::core {

struct OutcomeLine {
    GroupRole role;
    std::string symbol; // empty when no sent order has this role
    std::optional<std::string> detail;
    OrderStatus status { OrderStatus::Unknown };

    bool operator==(OutcomeLine const&) const = default;
};

struct AdvancedOrderOutcome {
    std::vector<OutcomeLine> orders;
    std::optional<std::string> order_id;
    std::optional<std::string> text;
    std::optional<std::string> list_id;
    bool accepted { false }; // no part was rejected
    bool went_in { false }; // at least part is working

    bool operator==(AdvancedOrderOutcome const&) const = default;
};

} // namespace kovex::core
