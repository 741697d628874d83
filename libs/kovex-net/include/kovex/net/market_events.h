// The payloads of the market socket's events: the market status, a book's levels and rows, trade
// prints and the option chain's answers.
#pragma once

#include <kovex/core/market/option_expiries.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kovex::net {

struct MarketStatus {
    std::string market;
    std::string server_time;
    bool early_hours { false };
    bool after_hours { false };
    bool operator==(MarketStatus const&) const = default;
};

// One price level of a book: the price × 100 to the nearest whole number, and the sizes.
struct BookLevel {
    std::int64_t price_key { 0 };
    double bid_size { 0 };
    double ask_size { 0 };
    bool operator==(BookLevel const&) const = default;
};

// A venue's best quote or one market maker's quote; 0 for a side it does not quote.
struct BookRow {
    std::string id;
    double bid_price { 0 };
    double bid_size { 0 };
    double ask_price { 0 };
    double ask_size { 0 };
    bool operator==(BookRow const&) const = default;
};

struct TradePrint {
    std::string time; // "%H:%M:%S" US Eastern
    std::string date; // "%Y-%m-%d" US Eastern
    std::string venue;
    double price { 0 };
    std::uint32_t size { 0 };
    std::uint32_t seq { 0 };
    std::int64_t trade_time { 0 }; // ms since the Unix epoch
    bool counts_volume { true };
    std::int8_t tick { 0 };
    std::int8_t side { 0 }; // +1 buy, -1 sell, 0 unknown
    bool operator==(TradePrint const&) const = default;
};

struct OptionExpiriesAnswer {
    std::string root;
    std::vector<core::OptionExpiry> expiries;
};

struct OptionContractsAnswer {
    std::string root;
    std::string expiry_key;
    std::vector<core::OptionContract> calls;
    std::vector<core::OptionContract> puts;
};

} // namespace kovex::net
