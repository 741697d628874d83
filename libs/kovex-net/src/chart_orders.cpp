// Making a chart page's order body ready to send.
#include "chart_orders.h"

#include "order_steps.h"

#include <kovex/core/json.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/orders/order_gate.h>

#include <nlohmann/json.hpp>

namespace kovex::net::detail {

tl::expected<std::string, std::string> ready_chart_order(
    std::string_view path, std::optional<std::string> const& body, std::uint64_t request_id)
{
    std::optional<Json> value;
    if (body)
        if (auto read = core::json_read(*body))
            value = std::move(*read);
    if (!value || !value->is_object())
        return tl::unexpected(std::string("The order request has no body"));
    if (path == "/v1/orders/cancel")
        return *body;
    if (path == "/v1/orders/advanced") {
        auto order = core::read_advanced_order_wire(*value);
        if (!order)
            return tl::unexpected(std::string("The linked order does not read"));
        if (auto problem = order_refusal(*order, request_id))
            return tl::unexpected(std::move(*problem));
        std::visit([](auto& payload) { give_client_order_id(payload.client_id); }, order->payload);
        return core::write_json(*order);
    }
    // What goes out is written again from what the checks read: a body whose text would read
    // otherwise is refused, and its order words take the wire's forms.
    if (auto problem = core::order_text_problem(*body))
        return tl::unexpected(std::move(*problem));
    if (auto problem = order_body_refusal(*value, request_id))
        return tl::unexpected(std::move(*problem));
    core::write_order_words(*value);
    if (path == "/v1/orders/replace")
        return core::json_dump(*value);
    auto client_id = core::json_get_string(*value, "clientId");
    give_client_order_id(client_id);
    (*value)["clientId"] = *client_id;
    return core::json_dump(*value);
}

} // namespace kovex::net::detail
