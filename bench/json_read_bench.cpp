// Reading large REST answers, each on the same bytes: the client's reader (the value tree of a
// 100,000-quote answer; an order-history reply of about 1.4 MB into order records; 20,000
// positions into position records; a 20,000-bar chart history answer into bars, and the same
// through the value tree as it was read before) beside
// nlohmann's plain parse and simdjson's DOM parse of the same text. Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=3 to interleave them
// (--benchmark_filter='/(Quotes|Orders|Positions|History)$').
#include "feed.h"
#include "orders.h"
#include "universe.h"

#include <kovex/core/accounts/positions_answer.h>
#include <kovex/core/market/history_answer.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/net/rest.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace {

using namespace kovex;

// An array of quotes as the sandbox's feed gives them, the symbols taken in turn, the feed
// moved a step after every pass over the universe.
std::string const& quotes_answer()
{
    static std::string const text = [] {
        constexpr std::size_t count = 100'000;
        sandbox::PriceFeed feed(7);
        auto const& symbols = sandbox::universe();
        Json quotes = Json::array();
        for (std::size_t i = 0; quotes.size() < count; ++i) {
            auto const& info = symbols[i % symbols.size()];
            if (i % symbols.size() == 0)
                feed.step();
            auto const quote = feed.quote(info.symbol);
            if (!quote)
                continue;
            quotes.push_back(
                Json { { "symbol", info.symbol }, { "bid", quote->bid }, { "ask", quote->ask }, { "last", quote->last },
                    { "bidSize", quote->bid_size }, { "askSize", quote->ask_size }, { "volume", quote->volume } });
        }
        return quotes.dump();
    }();
    return text;
}

// One page of the order history as the sandbox answers it, with as many orders as make about
// 1.4 MB.
std::string const& orders_answer()
{
    static std::string const text = [] {
        constexpr std::size_t count = 4'600;
        sandbox::OrderBook book(11);
        book.seed_history("SIM-0001", count);
        Json orders = Json::array();
        for (auto const& order : book.orders())
            orders.push_back(sandbox::order_json(order));
        return Json { { "orders", orders }, { "nextCursor", count } }.dump();
    }();
    return text;
}

// A positions answer of 20,000 positions over the universe's symbols, with the keys the
// server sends.
std::string const& positions_answer()
{
    static std::string const text = [] {
        constexpr std::size_t count = 20'000;
        auto const& symbols = sandbox::universe();
        Json positions = Json::array();
        for (std::size_t i = 0; i < count; ++i) {
            auto const quantity = static_cast<double>(i % 400) - 200;
            positions.push_back(Json { { "symbol", symbols[i % symbols.size()].symbol }, { "securityType", "CS" },
                { "quantity", quantity }, { "averagePrice", 100.25 + static_cast<double>(i % 97) },
                { "unrealizedPl", quantity * 1.5 }, { "dailyPl", quantity * 0.25 }, { "todayRealizedPnL", 0.0 },
                { "mtmRealizedPnL", 12.5 }, { "createdAt", "2026-01-05T14:30:00.000Z" } });
        }
        return Json { { "positions", positions } }.dump();
    }();
    return text;
}

// A chart history answer of 20,000 one-minute bars in the proxy's columns, as many bars as its
// largest page asks for.
std::string const& history_answer()
{
    static std::string const text = [] {
        constexpr int count = 20'000;
        Json t = Json::array(), o = Json::array(), h = Json::array(), l = Json::array(), c = Json::array(),
             v = Json::array();
        double close = 187.5;
        for (int i = 0; i < count; ++i) {
            double const open = close;
            close = open + 0.01 * static_cast<double>((i * 7919) % 41 - 20);
            t.push_back(1'700'000'000 + 60 * i);
            o.push_back(open);
            h.push_back(std::max(open, close) + 0.05);
            l.push_back(std::min(open, close) - 0.05);
            c.push_back(close);
            v.push_back(1000 + (i * 104'729) % 50'000);
        }
        return Json { { "s", "ok" }, { "t", t }, { "o", o }, { "h", h }, { "l", l }, { "c", c }, { "v", v } }.dump();
    }();
    return text;
}

void finish(benchmark::State& state, std::string const& text)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

using Answer = std::string const& (*)();

// The value tree that the REST client hands its readers.
void kovex_tree(benchmark::State& state, Answer answer)
{
    auto const& text = answer();
    for (auto _ : state) {
        auto value = net::decode_json_value(text);
        if (!value)
            state.SkipWithError(value.error().message.c_str());
        benchmark::DoNotOptimize(value);
    }
    finish(state, text);
}

// The records of an answer, as the client reads them.
template<auto read>
void kovex_records(benchmark::State& state, Answer answer)
{
    auto const& text = answer();
    for (auto _ : state) {
        auto records = read(text);
        if (!records) {
            state.SkipWithError(records.error().to_string().c_str());
            break;
        }
        benchmark::DoNotOptimize(records);
    }
    finish(state, text);
}

constexpr auto* kovex_order_records = &kovex_records<core::read_order_page>;
constexpr auto* kovex_position_records = &kovex_records<core::read_positions_answer>;

// The history answer's bars, read straight from simdjson's document as the chart reads them, or
// (`tree`) from the value tree, as the chart read them before.
template<bool tree>
void kovex_history(benchmark::State& state, Answer answer)
{
    auto const& text = answer();
    for (auto _ : state) {
        auto reply = [&] {
            if (!tree)
                return core::read_history_answer(text);
            auto value = core::json_read(text);
            return value ? core::history_reply_from_json(*value) : core::ChartHistoryReply {};
        }();
        if (!std::holds_alternative<core::HistoryBars>(reply)) {
            state.SkipWithError("no bars");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    finish(state, text);
}

constexpr auto* kovex_history_records = &kovex_history<false>;
constexpr auto* kovex_history_tree = &kovex_history<true>;

template<typename Tree>
void nlohmann_parse(benchmark::State& state, Answer answer)
{
    auto const& text = answer();
    for (auto _ : state) {
        auto value = Tree::parse(text);
        benchmark::DoNotOptimize(value);
    }
    finish(state, text);
}

constexpr auto* nlohmann_plain = &nlohmann_parse<nlohmann::json>;
constexpr auto* nlohmann_ordered = &nlohmann_parse<nlohmann::ordered_json>;

// The parser and its padded copy of the text are made once, as a reader that reuses them would.
void simdjson_parse(benchmark::State& state, Answer answer)
{
    auto const& text = answer();
    simdjson::dom::parser parser;
    simdjson::padded_string const padded(text);
    for (auto _ : state) {
        auto document = parser.parse(padded);
        if (document.error()) {
            state.SkipWithError(simdjson::error_message(document.error()));
            break;
        }
        benchmark::DoNotOptimize(document.value_unsafe());
    }
    finish(state, text);
}

BENCHMARK_CAPTURE(kovex_tree, Quotes, quotes_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nlohmann_plain, Quotes, quotes_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nlohmann_ordered, Quotes, quotes_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simdjson_parse, Quotes, quotes_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kovex_order_records, Orders, orders_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nlohmann_plain, Orders, orders_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nlohmann_ordered, Orders, orders_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simdjson_parse, Orders, orders_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kovex_position_records, Positions, positions_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nlohmann_plain, Positions, positions_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nlohmann_ordered, Positions, positions_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simdjson_parse, Positions, positions_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kovex_history_records, History, history_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kovex_history_tree, History, history_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nlohmann_plain, History, history_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nlohmann_ordered, History, history_answer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simdjson_parse, History, history_answer)->Unit(benchmark::kMillisecond);

} // namespace
