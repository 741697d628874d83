// The sandbox back end: the REST routes of the broker's API over the in-memory state, the
// checks the real server makes (API key, bearer token and its expiry), and the control
// interface its tests use under /__sandbox/ (with the control key).
#pragma once

#include "account_socket.h"
#include "feed.h"
#include "market_socket.h"
#include "options.h"
#include "orders.h"
#include "positions.h"
#include "router.h"
#include "rsa.h"
#include "server.h"
#include "state.h"
#include "tv_stream.h"

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace kovex::sandbox {

class Sandbox {
public:
    Sandbox(boost::asio::io_context& io, Options options);

    // Answers one request, at once or after the delay a test asked for.
    void dispatch(Request request, bool from_loopback, Respond respond);
    // The answer the routes give, with the checks but without delays (for benchmarks).
    Response handle(Request& request);
    // One of the newest thousand things received, for tests to read back.
    void note_received(Json record);

    State& state() { return m_state; }
    PriceFeed& feed() { return m_feed; }
    OrderBook& book() { return m_book; }
    AccountHub& accounts() { return m_accounts; }
    MarketHub& market() { return m_market; }
    // The feed moves: resting orders it reaches fill, and the market socket tells it.
    void step_feed(std::uint64_t steps);
    // For the server: the WebSocket paths it takes over.
    Upgrader upgrader();
    Options const& options() const { return m_options; }
    // A refresh token for the user, signed and noted among those this run handed out.
    std::string issue_refresh_token(std::string const& email);

private:
    void add_auth_routes();
    void add_account_routes();
    void add_config_routes();
    void add_assistant_routes();
    void add_market_routes();
    void add_chart_routes();
    void add_order_routes();
    void add_chat_stream_routes();
    void add_tv_routes();
    void add_control_routes();
    Response control(Request& request);
    Response update_file(Request& request);
    Response tv_file(Request& request);
    // The bearer token's check: none when it holds.
    std::optional<Response> refuse_token(Request const& request) const;
    std::string new_token(std::string const& prefix);
    // The matching engine's changes reach the account socket.
    void connect_book();
    // The state file: read at the start, written after whatever changed what it keeps.
    void restore_state();
    void save_if_changed();

    boost::asio::io_context& m_io;
    Options m_options;
    RsaKey m_key;
    State m_state;
    PriceFeed m_feed;
    OrderBook m_book;
    AccountHub m_accounts;
    MarketHub m_market;
    Router m_routes;
    Router m_control;
    TvStream m_tv_stream { Clock::now() };
    Router m_tv_routes;
    bool m_changed { false };
    std::string m_save_failure;
};

// The watchlists as the REST answers and the account socket give them.
Json watchlists_json(std::vector<Watchlist> const& lists);

// Reads a JSON object body; none (and the 400 in `error`) when it is not one.
std::optional<Json> object_body(Request const& request, Response& error);

} // namespace kovex::sandbox
