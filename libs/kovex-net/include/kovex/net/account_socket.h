// The account WebSocket: one long-lived task that keeps at most one connection to
// /accounts/ws open for the account the network side serves, authenticates it in-band with the
// access token, subscribes to the account's orders, positions and balances, its profit and
// loss, the watchlists and news, fetches news stories, keeps the connection alive with a
// heartbeat and a silence limit, renews the token when the server asks, reloads the positions
// after a reconnect, and reconnects with a doubling back-off.
#pragma once

#include <kovex/net/async_queue.h>
#include <kovex/net/socket_queues.h>

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace kovex::net {

struct NetContext;

// The base address without its trailing "/" characters, then "/accounts/ws".
std::string account_socket_url(std::string_view ws_base);

// Runs until the session queue closes.
boost::asio::awaitable<void> run_account_socket(
    std::shared_ptr<NetContext> context, AsyncReceiver<AccountSessionUpdate> sessions, AsyncReceiver<NewsCommand> news);

// Starts run_account_socket on the context's runtime (the service's default account socket).
void start_account_socket(std::shared_ptr<NetContext> const& context, AsyncReceiver<AccountSessionUpdate> sessions,
    AsyncReceiver<NewsCommand> news);

} // namespace kovex::net
