// Reading the broker's replies to plain order requests.
#include <kovex/core/orders/order_reply.h>

#include <kovex/core/price_grid.h>

#include <nlohmann/json.hpp>

#include <string_view>

namespace kovex::core {

namespace {

// Extracts ids, messages, success flags and costs from reply JSON into plain structs. The three
// action readers share the same message lookup, which prefers "text" to "message", and differ
// mainly in which id key they try first. The preview reader gathers cost figures under several key
// names and collects its warnings and errors through message_text, which accepts both strings and
// objects.
std::optional<std::string> reply_message(Json const& value)
{
    return json_first_non_empty_string(value, { "text", "message" });
}

// A missing key or a value that is not an array gives an empty list. Elements without usable text
// are skipped, so the result can be shorter than the array.
std::vector<std::string> message_list(Json const& value, std::string_view key)
{
    std::vector<std::string> texts;
    auto const* list = json_find(value, key);
    if (!list || !list->is_array())
        return texts;
    for (auto const& element : *list) {
        if (auto text = message_text(element))
            texts.push_back(std::move(*text));
    }
    return texts;
}

} // namespace

std::optional<std::string> message_text(Json const& element)
{
    if (element.is_string()) {
        auto const& text = element.get_ref<std::string const&>();
        if (text.empty())
            return std::nullopt;
        return text;
    }
    // The first key the object has decides, even when its value is unusable.
    for (std::string_view key : { "message", "description", "text" }) {
        // With an empty "message" and a filled "text", the result is therefore no text.
        if (json_find(element, key))
            return json_get_non_empty_string(element, key);
    }
    return std::nullopt;
}

AdvancedOrderOutcome read_place_reply(Json const& value)
{
    AdvancedOrderOutcome outcome;
    outcome.order_id = json_first_non_empty_string(value, { "clOrdId", "ordId", "id" });
    outcome.text = reply_message(value);
    outcome.list_id = json_get_non_empty_string(value, "listId");
    outcome.accepted = json_get_true(value, "success");
    // A plain order has one acceptance flag, so both outcome fields take the same value.
    outcome.went_in = outcome.accepted;
    return outcome;
}

OrderActionReply read_cancel_reply(Json const& value)
{
    return OrderActionReply {
        .id = json_first_non_empty_string(value, { "clOrdId", "ordId", "id" }),
        .message = reply_message(value),
        .success = json_get_true(value, "success"),
    };
}

// The original id is tried first, so the reply is tied to the order being replaced before any id
// given to its replacement; read_cancel_reply starts from "clOrdId" instead.
OrderActionReply read_replace_reply(Json const& value)
{
    return OrderActionReply {
        .id = json_first_non_empty_string(value, { "origClOrdId", "clOrdId", "ordId" }),
        .message = reply_message(value),
        .success = json_get_true(value, "success"),
    };
}

PreviewCosts read_preview_reply(Json const& value)
{
    PreviewCosts costs;
    costs.estimated_cost = json_first_number(value, { "estimatedCost", "cost", "estimatedTotalCost", "totalCost" });
    costs.commission = json_first_number(value, { "estimatedCommission", "commission" });
    costs.margin = json_first_number(value, { "estimatedMargin", "margin", "marginRequirement" });
    costs.buying_power_effect = json_first_number(value, { "buyingPowerImpact", "buyingPowerEffect", "buyingPower" });
    // These three fee figures have one key apiece and stay separate, with no summing here.
    costs.estimated_fees = json_get_number(value, "estimatedFees");
    costs.fees = json_get_number(value, "fees");
    costs.option_fees = json_get_number(value, "optionFees");
    costs.warnings = message_list(value, "warnings");
    costs.errors = message_list(value, "errors");
    return costs;
}

// A positive effect lowers the power: 1000 with an effect of 250 leaves 750. An unknown effect
// counts as zero, but an unknown power gives no result.
std::optional<double> resulting_buying_power(std::optional<double> power, std::optional<double> effect)
{
    if (!power)
        return std::nullopt;
    return money_sum(*power, -effect.value_or(0));
}

} // namespace kovex::core
