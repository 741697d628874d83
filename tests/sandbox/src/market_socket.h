// The market WebSocket `/market/ws/binary`: in-band authentication, subscriptions by symbol
// and channel mask, quotes and trades from the feed, snapshots, option expiries and
// contracts, market status and the exchange table, heartbeats; fault modes and a load mode.
#pragma once

#include "connection_list.h"
#include "feed.h"
#include "market_records.h"
#include "server.h"

#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kovex::sandbox {

class Sandbox;

class MarketHub {
public:
    MarketHub(Sandbox& sandbox, boost::asio::io_context& io);
    ~MarketHub();

    bool upgrade(UpgradeRequest& request, boost::beast::tcp_stream& stream);
    // The feed moved: quotes and trades of the subscribed symbols go out.
    void feed_moved();
    // A test's fault for every connection: "close" (code, reason), "drop", "silence", "cut"
    // (a message whose last record is cut short), "malformed" (a record of a known kind too
    // short to read), "token" (a token notice of the code). Whether it is known.
    bool fault(std::string const& action, std::uint16_t code, std::string const& reason);
    // For the next `duration`, a connection asked for is closed before its handshake, as an
    // unreachable server's would fail.
    void refuse_for(std::chrono::seconds duration);
    // Load: every subscribed connection gets quotes of `symbols` symbols at `rate` records a
    // second in all (zero stops it).
    void load(std::size_t symbols, std::size_t rate);
    std::size_t connections() const;

    struct Connection;

private:
    void load_tick();

public:
    // The book of a symbol around its quote, as the depth channel gives it.
    void write_depth(market::RecordWriter& writer, std::string const& symbol, Quote const& quote);

private:
    Sandbox& m_sandbox;
    boost::asio::io_context& m_io;
    ConnectionList<Connection> m_connections;
    std::chrono::steady_clock::time_point m_refuse_until {};
    boost::asio::steady_timer m_load_timer;
    std::size_t m_load_symbols { 0 };
    std::size_t m_load_rate { 0 };
    // Where the next tick's quotes start among the loaded symbols: ticks take turns round them.
    std::size_t m_load_next { 0 };
    std::uint32_t m_trade_seq { 1 };
    std::map<std::string, double> m_last_trade;
};

} // namespace kovex::sandbox
