// Loading the user's accounts after a sign-in or restore, picking the one to work with, and
// loading a selected account's positions.
#pragma once

#include <kovex/core/accounts/positions.h>
#include <kovex/core/result.h>
#include <kovex/net/net_context.h>

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace kovex::net {

// Retries with waits of 1, 2, 4, 8, 16 and then 30 s while the session keeps the refresh token
// it started with.
boost::asio::awaitable<void> load_accounts(std::shared_ptr<NetContext> context);

// GET /v1/accounts/{account id}/positions.
boost::asio::awaitable<Result<std::vector<core::PositionRecord>>> fetch_account_positions(
    RestContext& rest, std::string account_id);

// Makes the account the selected one, sends its positions (or why they failed), then hands the
// access token and the account to the account socket.
boost::asio::awaitable<void> load_account_positions(std::shared_ptr<NetContext> context, std::string account_id);

// The wait after a failure with retry delay `delay`, and the delay after it.
std::chrono::seconds next_accounts_retry_delay(std::chrono::seconds delay);

} // namespace kovex::net
