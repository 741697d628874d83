// The steps every order the network service sends takes, whichever view built it (the ticket's
// commands and the chart pages' proxied orders alike): the order checks, a client order id of
// its own, and one send whose failure says whether the order may stand at the broker all the
// same.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/orders/order_request.h>
#include <kovex/net/rest.h>

#include <boost/asio/awaitable.hpp>
#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::net::detail {

// The order checks (core/orders/order_gate.h): none when the order may go, else the text it is
// refused with, which is logged here; nothing of a refused order reaches the broker.
std::optional<std::string> order_refusal(core::PlaceOrdRequest const& order, std::uint64_t request_id);
std::optional<std::string> order_refusal(core::ReplaceOrdRequest const& order, std::uint64_t request_id);
std::optional<std::string> order_refusal(core::AdvancedOrderWire const& order, std::uint64_t request_id);
// A place or replace body as a chart page wrote it, its members named as on the wire.
std::optional<std::string> order_body_refusal(Json const& body, std::uint64_t request_id);

// A client order id of its own for an order that comes without one: the server refuses a second
// order under an id it holds, so an order that reaches it twice stands once.
void give_client_order_id(std::optional<std::string>& client_id);

// Why an order request failed, and whether the broker may have taken it all the same.
struct OrderFailure {
    std::string message;
    bool uncertain { false };
};

// One POST of an order request: renewed once after a 401 (the server refused the first send),
// and resent by the transport only when `retry` allows it (a preview: a place, a replace or a
// cancel that reached the server must not reach it again). A transport failure leaves the
// order's fate open: the request may have gone out before the answer was lost.
boost::asio::awaitable<tl::expected<HttpResponse, OrderFailure>> send_order_request(
    RestContext& rest, std::string path, std::string body, TransportRetry retry = TransportRetry::Never);

// Whether an order whose answer came back but failed (`status`) may stand at the broker all the
// same: a gateway's 5xx, and a 2xx that does not read, leave its fate open.
bool answer_leaves_order_open(int status);

} // namespace kovex::net::detail
