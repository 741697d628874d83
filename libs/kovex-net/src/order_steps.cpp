// The steps every order takes before and as it goes out.
#include "order_steps.h"

#include <kovex/core/log.h>
#include <kovex/core/orders/order_gate.h>

#include <openssl/rand.h>

#include <array>
#include <random>

namespace kovex::net::detail {

namespace {

// Holds the steps shared by the senders of orders: run the checks, give the order an id, send it
// once and judge what a failure means. Each order_refusal overload passes the result of its check
// through this function, which logs a refusal and hands it on unchanged.
std::optional<std::string> logged(std::optional<std::string> problem, std::uint64_t request_id)
{
    if (problem)
        core::logger("kovex_net::orders")->warn("order request {} refused before sending: {}", request_id, *problem);
    return problem;
}

// Makes "kx-" followed by 24 hex digits, 27 characters in all, from 12 random bytes.
std::string new_client_order_id()
{
    std::array<unsigned char, 12> bytes {};
    // RAND_bytes returns 1 only on success; otherwise the bytes are drawn from std::random_device,
    // so an id is not built from the zeroed array.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device device;
        for (auto& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string id = "kx-";
    for (unsigned char const byte : bytes) {
        // The high half of the byte comes first: 0xA7 gives "a7".
        id += hex[byte >> 4];
        id += hex[byte & 0xF];
    }
    return id;
}

} // namespace

std::optional<std::string> order_refusal(core::PlaceOrdRequest const& order, std::uint64_t request_id)
{
    return logged(core::order_problem(order), request_id);
}

std::optional<std::string> order_refusal(core::ReplaceOrdRequest const& order, std::uint64_t request_id)
{
    return logged(core::order_problem(order), request_id);
}

std::optional<std::string> order_refusal(core::AdvancedOrderWire const& order, std::uint64_t request_id)
{
    return logged(core::order_problem(order), request_id);
}

std::optional<std::string> order_body_refusal(Json const& body, std::uint64_t request_id)
{
    return logged(core::order_body_problem(body), request_id);
}

void give_client_order_id(std::optional<std::string>& client_id)
{
    // An id the caller already set is kept; an empty string counts as none.
    if (!client_id || client_id->empty())
        client_id = new_client_order_id();
}

boost::asio::awaitable<tl::expected<HttpResponse, OrderFailure>> send_order_request(
    RestContext& rest, std::string path, std::string body, TransportRetry retry)
{
    auto sent = co_await send_with_renewal(
        rest, HttpMethod::Post, std::move(path), std::move(body), Renewal::OnUnauthorized, retry);
    // Only a transport failure is marked uncertain. A response that came back is passed on with
    // its status for the caller to judge.
    if (!sent)
        co_return tl::unexpected(OrderFailure { sent.error().message, sent.error().kind == RestErrorKind::Transport });
    co_return std::move(sent->response);
}

bool answer_leaves_order_open(int status)
{
    // Meant for answers that have already failed to read, which is why a 200 gives true. 404 and
    // 302 give false.
    return status >= 500 || (status >= 200 && status <= 299);
}

} // namespace kovex::net::detail
