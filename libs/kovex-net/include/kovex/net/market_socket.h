// The market-data WebSocket: one long-lived task that keeps at most one connection to
// /market/ws/binary open, authenticates it with the session's access token, keeps the server's
// subscriptions equal to what the UI wants, sends option-chain requests, watches the connection
// with heartbeats and a silence limit, and reconnects with a doubling back-off. It moves bytes
// only: a parser task per connection decodes them and a writer task writes.
#pragma once

#include <kovex/net/async_queue.h>
#include <kovex/net/socket_queues.h>
#include <kovex/net/subscription_table.h>

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::net {

struct NetContext;

// "closed by server: auth expired, token expired (4401)", "closed by server (4000)", and without
// a close frame "closed by server: {reason}" or "closed by server".
std::string close_reason_text(bool close_frame, std::uint16_t code, std::string_view reason);

// The base address without its trailing "/" characters, then "/market/ws/binary".
std::string market_socket_url(std::string_view ws_base);

// The date of an expiry key ("2025-01-17:W") as year × 10,000 + month × 100 + day, with its
// suffix (empty without a ":"); none when the date part is not a number.
std::optional<std::pair<std::uint32_t, std::string>> parse_expiry_key(std::string_view key);

// The socket's request counter: each use first increments it, and 0 is never used.
std::uint32_t next_market_request_id(std::uint32_t& counter);

// The subscription changes grouped by channel mask, ascending, the book bit apart from the
// others, each group cut into chunks of at most 500 symbols in change order.
std::vector<std::pair<std::uint8_t, std::vector<std::string>>> subscription_record_groups(
    std::vector<ChannelChange> const& changes);

// Runs until the command queue closes.
boost::asio::awaitable<void> run_market_socket(
    std::shared_ptr<NetContext> context, AsyncReceiver<MarketSocketCommand> commands);

// Starts run_market_socket on the context's runtime (the service's default market socket).
void start_market_socket(std::shared_ptr<NetContext> const& context, AsyncReceiver<MarketSocketCommand> commands);

} // namespace kovex::net
