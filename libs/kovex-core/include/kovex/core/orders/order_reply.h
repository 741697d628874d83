// The broker's replies to plain place, cancel, replace and preview requests. The readers
// report what the document says and never fail; deciding success is the caller's job.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/linked_orders/advanced_order_outcome.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::core {

struct OrderActionReply {
    std::optional<std::string> id;
    std::optional<std::string> message;
    bool success { false };

    bool operator==(OrderActionReply const&) const = default;
};

struct PreviewCosts {
    std::optional<double> estimated_cost;
    std::optional<double> commission;
    std::optional<double> margin;
    std::optional<double> buying_power_effect;
    std::optional<double> estimated_fees;
    std::optional<double> fees;
    std::optional<double> option_fees;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;

    bool operator==(PreviewCosts const&) const = default;
};

// No outcome lines; accepted and went in both take `success`.
AdvancedOrderOutcome read_place_reply(Json const& value);

OrderActionReply read_cancel_reply(Json const& value);

// The id prefers `origClOrdId`, the order being replaced.
OrderActionReply read_replace_reply(Json const& value);

PreviewCosts read_preview_reply(Json const& value);

// The buying power left after an order whose preview gave `effect`: the effect is the buying
// power the order uses, above 0 for a buy or a short sale and below 0 for a sale of held shares
// (a sale of more than is held comes netted), so the power less the effect, in exact cents. None
// without a power; a missing effect changes nothing.
std::optional<double> resulting_buying_power(std::optional<double> power, std::optional<double> effect);

// A non-empty string is its own text; an object gives its first present key of `message`,
// `description`, `text` when that holds a non-empty string; anything else gives nothing.
std::optional<std::string> message_text(Json const& element);

} // namespace kovex::core
