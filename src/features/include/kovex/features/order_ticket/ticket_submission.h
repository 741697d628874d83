// What the order ticket keeps of an order on its way: the reviewed submission, the prices of the
// one last sent, and the exits of a held position being replaced.
#pragma once

#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/orders/order_request.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {

// The exits planned for a held position: one exit order, or the two exits as a linked pair.
using ExitPlan = core::TicketOrder;

struct PreparedSubmission {
    core::OrderDraft draft; // for a linked group, its first order
    std::optional<double> take_profit_price;
    std::optional<double> stop_loss_price;
    // The price field for LIMIT and STOP_LIMIT, the live price for MARKET and STOP.
    std::optional<double> reference_price;
    std::optional<core::LinkedGroup> advanced_group;
    core::LinkKind order_class { core::LinkKind::Single };
};

// What the draft lines show of the order last sent.
struct SentPrices {
    std::optional<double> take_profit;
    std::optional<double> stop_loss;
    std::optional<double> reference;
    double quantity { 0 };

    bool operator==(SentPrices const&) const = default;
};

// An exit that worked when a save began, and the quantity it had filled then.
struct OldExit {
    std::string order_id;
    double filled_quantity { 0 };

    bool operator==(OldExit const&) const = default;
};

// A save of new exits that waits for the cancels of the old ones.
struct ExitReplacement {
    ExitPlan plan;
    std::vector<OldExit> old_exits;
    std::vector<std::string> cancelled_ids;
    std::vector<std::string> cancelled_groups;
};

// Old exits still watched after a save gave up waiting for them.
struct AbandonedExits {
    std::string symbol;
    std::vector<OldExit> exits;

    bool operator==(AbandonedExits const&) const = default;
};

} // namespace kovex::features::order_ticket
