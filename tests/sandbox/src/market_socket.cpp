// Market socket connections: binary messages of length-prefixed records each way.
#include "market_socket.h"

#include "hex.h"
#include "market_records.h"
#include "new_york_clock.h"
#include "option_quotes.h"
#include "sandbox.h"
#include "ws_connection.h"

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <map>

namespace kovex::sandbox {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

std::uint64_t now_ms()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// The quote of a symbol of the feed or of a listed option contract (in either spelling).
std::optional<Quote> market_quote(PriceFeed const& feed, std::string const& symbol)
{
    if (auto quote = feed.quote(symbol))
        return quote;
    if (auto option = option_quote(feed, symbol, std::chrono::system_clock::now()))
        return option->quote;
    return std::nullopt;
}

} // namespace

struct MarketHub::Connection : WsConnection<MarketHub::Connection> {
    Connection(MarketHub& hub, beast::tcp_stream stream)
        : WsConnection(std::move(stream), true)
        , hub(hub)
    {
        // Protocol pings are answered by the stream itself; they are noted for the tests.
        ws.control_callback([&hub](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::ping)
                hub.m_sandbox.note_received(Json {
                    { "method", "WS-PING" }, { "path", "/market/ws/binary" }, { "body", "" }, { "bearer", false } });
        });
    }

    void read()
    {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error)
                return;
            if (!self->ws.got_binary()) {
                self->buffer.consume(self->buffer.size());
                self->read();
                return;
            }
            auto const data = self->buffer.data();
            std::vector<std::uint8_t> bytes(beast::buffer_bytes(data));
            boost::asio::buffer_copy(boost::asio::buffer(bytes), data);
            self->buffer.consume(self->buffer.size());
            self->hub.m_sandbox.note_received(Json { { "method", "WS" }, { "path", "/market/ws/binary" },
                { "body", to_hex(std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size())) },
                { "bearer", false } });
            auto const records = market::read_client_message(bytes);
            if (auto const* why = std::get_if<std::string>(&records)) {
                websocket::close_reason reason;
                reason.code = websocket::close_code::protocol_error;
                reason.reason = *why;
                self->close_with(reason);
                return;
            }
            for (auto const& record : std::get<std::vector<market::ClientRecord>>(records))
                self->handle(record);
            self->flush();
            self->read();
        });
    }

    void handle(market::ClientRecord const& record);

    // What was written since the last flush goes out as one message.
    void flush()
    {
        if (writer.bytes().empty())
            return;
        send(writer.bytes());
        writer.clear();
    }

    MarketHub& hub;
    beast::flat_buffer buffer;
    market::RecordWriter writer;
    bool authenticated { false };
    // Channel masks by symbol.
    std::map<std::string, std::uint8_t> subscriptions;
};

void MarketHub::Connection::handle(market::ClientRecord const& record)
{
    auto& sandbox = hub.m_sandbox;
    if (auto const* auth = std::get_if<market::Auth>(&record)) {
        auto const& tokens = sandbox.state().access_tokens;
        auto const found = tokens.find(auth->token);
        if (found == tokens.end() || Clock::now() >= found->second) {
            writer.auth_reply(auth->request, 401, "invalid or expired token");
            return;
        }
        authenticated = true;
        writer.auth_reply(auth->request, 200, "OK");
        writer.exchange_table({ { 1, "NASDAQ" }, { 3, "NYSE" }, { 7, "ARCA" }, { 90, "KOVEX ATS" } });
        writer.market_status("US", false, false, now_ms());
        return;
    }
    if (auto const* heartbeat = std::get_if<market::Heartbeat>(&record)) {
        writer.pong(heartbeat->request, now_ms());
        return;
    }
    if (!authenticated) {
        auto const request = std::visit([](auto const& r) { return r.request; }, record);
        writer.server_error(request, 401, "not authenticated");
        return;
    }
    if (auto const* subscribe = std::get_if<market::Subscribe>(&record)) {
        std::vector<std::string> rejected;
        std::vector<std::pair<std::string, Quote>> snapshots;
        std::vector<std::pair<std::string, std::uint8_t>> added;
        for (auto const& symbol : subscribe->symbols) {
            auto const quote = market_quote(sandbox.feed(), symbol);
            if (!quote) {
                rejected.push_back(symbol);
                continue;
            }
            auto& mask = subscriptions[symbol];
            if (subscribe->add) {
                bool const new_quotes = (subscribe->mask & 1) && !(mask & 1);
                added.emplace_back(symbol, static_cast<std::uint8_t>(subscribe->mask & ~mask));
                mask = static_cast<std::uint8_t>(mask | subscribe->mask);
                if (new_quotes)
                    snapshots.emplace_back(symbol, *quote);
            } else {
                mask = static_cast<std::uint8_t>(mask & ~subscribe->mask);
                if (mask == 0)
                    subscriptions.erase(symbol);
            }
        }
        // The reply first, then a snapshot of each symbol newly subscribed to quotes.
        if (subscribe->add)
            writer.subscribe_reply(subscribe->request, 200, "OK", rejected);
        else
            writer.unsubscribe_reply(subscribe->request, 200);
        // A symbol of the feed has a year of history; a contract has none.
        auto const today = new_york_day(std::chrono::system_clock::now());
        for (auto const& [symbol, quote] : snapshots)
            writer.snapshot(symbol, quote, now_ms(), year_range(sandbox.feed(), symbol, today));
        // A new trade subscription gets the tape's backlog, a new book one the book.
        for (auto const& [symbol, bits] : added) {
            auto const quote = market_quote(sandbox.feed(), symbol);
            if (!quote)
                continue;
            if (bits & 8) {
                std::vector<market::RecordWriter::Print> prints;
                for (std::uint32_t i = 0; i < 20; ++i)
                    prints.push_back({ round_to_tick(quote->last - price_tick(quote->last) * (i % 3)),
                        100 * (1 + i % 5), i + 1, 1 + i % 3, now_ms() - 1000 * (20 - i) });
                writer.tape_backlog(symbol, prints);
            }
            if (bits & 4)
                hub.write_depth(writer, symbol, *quote);
        }
        return;
    }
    if (auto const* expiries = std::get_if<market::ExpiriesRequest>(&record)) {
        if (!has_options(expiries->root)) {
            writer.server_error(expiries->request, 404, "no options for " + expiries->root);
            return;
        }
        writer.expiries(expiries->request, option_expiries());
        return;
    }
    if (auto const* contracts = std::get_if<market::ContractsRequest>(&record)) {
        auto const quote = sandbox.feed().quote(contracts->root);
        if (!quote || !has_options(contracts->root)) {
            writer.server_error(contracts->request, 404, "no options for " + contracts->root);
            return;
        }
        // A chain of strikes around the price, calls and puts, OCC symbols.
        std::vector<market::RecordWriter::Contract> chain;
        double const step = strike_step(quote->last);
        double const middle = std::round(quote->last / step) * step;
        for (int i = -5; i <= 5; ++i) {
            double const strike = middle + i * step;
            if (strike <= 0)
                continue;
            for (char const right : { 'C', 'P' })
                chain.push_back(
                    { right, strike, padded_contract_symbol({ contracts->root, contracts->date, right, strike }) });
        }
        writer.contracts(contracts->request, chain);
    }
}

MarketHub::MarketHub(Sandbox& sandbox, boost::asio::io_context& io)
    : m_sandbox(sandbox)
    , m_io(io)
    , m_load_timer(io)
{
}

MarketHub::~MarketHub() = default;

bool MarketHub::upgrade(UpgradeRequest& request, beast::tcp_stream& stream)
{
    if (request.target() != "/market/ws/binary" || request["X-API-Key"] != m_sandbox.options().api_key)
        return false;
    if (std::chrono::steady_clock::now() < m_refuse_until) {
        beast::error_code ignored;
        stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        stream.close();
        return true;
    }
    auto connection = std::make_shared<Connection>(*this, std::move(stream));
    m_connections.add(connection);
    connection->accept(std::move(request));
    return true;
}

void MarketHub::refuse_for(std::chrono::seconds duration)
{
    m_refuse_until = std::chrono::steady_clock::now() + duration;
}

std::size_t MarketHub::connections() const
{
    return m_connections.count();
}

void MarketHub::feed_moved()
{
    auto const time = now_ms();
    for (auto const& weak : m_connections) {
        auto connection = weak.lock();
        if (!connection || !connection->authenticated)
            continue;
        for (auto const& [symbol, mask] : connection->subscriptions) {
            auto const quote = market_quote(m_sandbox.feed(), symbol);
            if (!quote)
                continue;
            if (mask & 1)
                connection->writer.quote(symbol, *quote, time);
            // A contract's quote subscription also carries its prints, as its last and volume
            // move only with them.
            bool const contract = read_contract_symbol(symbol).has_value();
            if ((mask & 1) && !(mask & 8) && contract)
                connection->writer.trade(
                    symbol, quote->last, 1, static_cast<std::uint64_t>(quote->volume), m_trade_seq++, 0, 0, time);
            // A stock's second quote channel carries its last sale without the trade channel:
            // the step's print with the session's prices, so that its last and volume move.
            if ((mask & 2) && !(mask & 8) && !contract)
                connection->writer.trade(
                    symbol, *quote, static_cast<std::uint32_t>(quote->last_size), m_trade_seq++, 0, 0, time);
            if (mask & 8) {
                // Every seventh print is outside the volume (bits 7 and 1), every eleventh sets
                // no last (bits 7 and 0).
                auto const seq = m_trade_seq++;
                std::uint8_t const flags = seq % 7 == 0 ? 0x82 : seq % 11 == 0 ? 0x81 : 0;
                auto& last = m_last_trade[symbol];
                std::int8_t const tick = last == 0 || quote->last == last ? 0 : quote->last > last ? 1 : -1;
                last = quote->last;
                connection->writer.trade(
                    symbol, *quote, static_cast<std::uint32_t>(quote->last_size), seq, tick, flags, time);
            }
            if (mask & 4)
                write_depth(connection->writer, symbol, *quote);
        }
        connection->flush();
    }
}

bool MarketHub::fault(std::string const& action, std::uint16_t code, std::string const& reason)
{
    static constexpr std::array<std::string_view, 6> actions { "close", "drop", "silence", "cut", "malformed",
        "token" };
    if (std::find(actions.begin(), actions.end(), action) == actions.end())
        return false;
    for (auto const& weak : m_connections) {
        auto connection = weak.lock();
        if (!connection)
            continue;
        if (connection->common_fault(action, code, reason)) {
        } else if (action == "cut") {
            // A whole quote, then a record whose length promises more than the message holds.
            market::RecordWriter writer;
            writer.quote("KVXA", m_sandbox.feed().quote("KVXA").value_or(Quote {}), now_ms());
            auto bytes = writer.bytes() + std::string("\x2c\x00\x00\x00\x01\x01\x00\x04", 8);
            connection->send(std::move(bytes));
        } else if (action == "malformed") {
            connection->writer.raw(std::string("\x01\x01\x00\x04\x01\x00", 6)); // a quote of six bytes
            connection->flush();
        } else {
            connection->writer.token_notice(static_cast<std::uint8_t>(code));
            connection->flush();
        }
    }
    return true;
}

void MarketHub::write_depth(market::RecordWriter& writer, std::string const& symbol, Quote const& quote)
{
    // Five venues stepping away from the touch, and two market makers.
    std::vector<market::RecordWriter::DepthLevel> slots;
    double const tick = price_tick(quote.last);
    for (std::uint16_t i = 0; i < 5; ++i) {
        slots.push_back({ round_to_tick(quote.bid - i * tick), round_to_tick(quote.ask + i * tick),
            static_cast<std::uint32_t>(quote.bid_size + 100 * i), static_cast<std::uint32_t>(quote.ask_size + 100 * i),
            static_cast<std::uint16_t>(1 + i), {} });
    }
    std::vector<market::RecordWriter::DepthLevel> entries {
        { quote.bid, quote.ask, 300, 300, 1, "KVXM" },
        { round_to_tick(quote.bid - tick), round_to_tick(quote.ask + tick), 500, 500, 3, "SNDBX" },
    };
    writer.depth(symbol, slots, entries);
}

void MarketHub::load(std::size_t symbols, std::size_t rate)
{
    m_load_symbols = std::min(symbols, universe().size());
    m_load_rate = rate;
    m_load_next = 0;
    m_load_timer.cancel();
    if (rate > 0 && m_load_symbols > 0)
        load_tick();
}

void MarketHub::load_tick()
{
    // Every 10 ms a hundredth of the rate, in one message per connection.
    m_load_timer.expires_after(std::chrono::milliseconds(10));
    m_load_timer.async_wait([this](boost::system::error_code error) {
        if (error)
            return;
        auto const per_tick = std::max<std::size_t>(m_load_rate / 100, 1);
        auto const time = now_ms();
        auto const& symbols = universe();
        for (auto const& weak : m_connections) {
            auto connection = weak.lock();
            // A client that has not read what it was sent gets nothing more until it has.
            if (!connection || !connection->authenticated || connection->outbox.size() > 64)
                continue;
            for (std::size_t i = 0; i < per_tick; ++i) {
                auto const& info = symbols[(m_load_next + i) % m_load_symbols];
                if (auto const quote = m_sandbox.feed().quote(info.symbol))
                    connection->writer.quote(info.symbol, *quote, time);
            }
            connection->flush();
        }
        m_load_next = (m_load_next + per_tick) % m_load_symbols;
        load_tick();
    });
}

} // namespace kovex::sandbox
