// The binary records of the market socket, written from the server's side: each record goes
// into a message as a little-endian u32 length and its bytes, several to a message.
#pragma once

#include "daily_history.h"
#include "feed.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kovex::sandbox::market {

// Prices on the wire: the price times a million, as a signed 64-bit integer.
std::int64_t wire_price(double price);

class RecordWriter {
public:
    void quote(std::string const& symbol, Quote const& quote, std::uint64_t time_ms, std::uint16_t bid_exchange = 1,
        std::uint16_t ask_exchange = 3);
    // A print without the further prices.
    void trade(std::string const& symbol, double price, std::uint32_t size, std::uint64_t volume, std::uint32_t seq,
        std::int8_t tick, std::uint8_t flags, std::uint64_t time_ms, std::uint16_t exchange = 1);
    // A print at the quote's last price and volume, with the session's open, high, low, price,
    // previous close and net change as the further prices.
    void trade(std::string const& symbol, Quote const& quote, std::uint32_t size, std::uint32_t seq, std::int8_t tick,
        std::uint8_t flags, std::uint64_t time_ms, std::uint16_t exchange = 1);
    // A quote snapshot of the fields the client reads: bid, ask, their sizes, quote time,
    // last, trade time and volume, for a quote with a previous close the session's open,
    // high, low, price, net change and that close, and the 52-week high and low when given.
    void snapshot(std::string const& symbol, Quote const& quote, std::uint64_t time_ms,
        std::optional<YearRange> const& year = std::nullopt);
    // The book of a symbol: up to 24 venue slots and market-maker entries, prices as plain
    // doubles (this record's own way).
    struct DepthLevel {
        double bid { 0 };
        double ask { 0 };
        std::uint32_t bid_size { 0 };
        std::uint32_t ask_size { 0 };
        std::uint16_t venue { 0 };
        std::string mmid; // entries only, at most 8 bytes
    };
    void depth(std::string const& symbol, std::vector<DepthLevel> const& slots, std::vector<DepthLevel> const& entries);
    struct Print {
        double price;
        std::uint32_t size;
        std::uint32_t seq;
        std::uint32_t exchange;
        std::uint64_t time_ms;
    };
    void tape_backlog(std::string const& symbol, std::vector<Print> const& prints);
    void auth_reply(std::uint32_t request, std::uint16_t status, std::string const& message);
    void subscribe_reply(std::uint32_t request, std::uint16_t status, std::string const& message,
        std::vector<std::string> const& rejected);
    void unsubscribe_reply(std::uint32_t request, std::uint16_t status);
    void pong(std::uint32_t request, std::uint64_t value);
    void server_error(std::uint32_t request, std::uint16_t status, std::string const& message);
    void expiries(std::uint32_t request, std::vector<std::uint32_t> const& dates);
    struct Contract {
        char right;
        double strike;
        std::string symbol;
    };
    void contracts(std::uint32_t request, std::vector<Contract> const& contracts);
    void token_notice(std::uint8_t code);
    void market_status(std::string const& market, bool early, bool after, std::uint64_t server_time_ms);
    void exchange_table(std::vector<std::pair<std::uint16_t, std::string>> const& exchanges);
    // Raw bytes as one record (a fault's malformed record).
    void raw(std::string const& bytes);

    std::string const& bytes() const { return m_out; }
    std::size_t records() const { return m_records; }
    void clear()
    {
        m_out.clear();
        m_records = 0;
    }

private:
    // The further prices of a print: those of snapshot ids 16, 17, 18, 19, 24 and 20 in this
    // order, 0 where not given.
    using FurtherPrices = std::array<double, 6>;
    void trade_record(std::string const& symbol, double price, std::uint32_t size, std::uint64_t volume,
        std::uint32_t seq, std::int8_t tick, std::uint8_t flags, std::uint64_t time_ms, std::uint16_t exchange,
        FurtherPrices const& further);
    std::size_t begin();
    void end(std::size_t start);
    void u8(std::uint8_t value) { m_out.push_back(static_cast<char>(value)); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void u64(std::uint64_t value);
    void text8(std::string const& text);

    std::string m_out;
    std::size_t m_records { 0 };
};

// What a client sends, read from one record.
struct Auth {
    std::uint32_t request;
    std::string token;
};
struct Subscribe {
    std::uint32_t request;
    std::uint8_t mask;
    std::vector<std::string> symbols;
    bool add;
};
struct Heartbeat {
    std::uint32_t request;
};
struct ExpiriesRequest {
    std::uint32_t request;
    std::string root;
};
struct ContractsRequest {
    std::uint32_t request;
    std::string root;
    std::uint32_t date;
    std::string suffix;
};
using ClientRecord = std::variant<Auth, Subscribe, Heartbeat, ExpiriesRequest, ContractsRequest>;

// The records of one client message; the reason when its framing or a record is malformed
// or of a kind a client does not send.
std::variant<std::vector<ClientRecord>, std::string> read_client_message(std::span<std::uint8_t const> bytes);

} // namespace kovex::sandbox::market
