// Reading large REST answers, each on the same bytes: the client's reader (the value tree of a
// 100,000-quote answer; an order-history reply of about 1.4 MB into order records) beside
// nlohmann's plain parse and simdjson's DOM parse of the same text. Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=3 to interleave them
// (--benchmark_filter='/(Quotes|Orders)$').
#include "feed.h"
#include "orders.h"
#include "universe.h"

#include <kovex/core/orders/order_record.h>
#include <kovex/net/rest.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <string>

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

// The order records of a history page, as the client reads them.
void kovex_order_records(benchmark::State& state, Answer answer)
{
    auto const& text = answer();
    for (auto _ : state) {
        auto page = core::read_order_page(text);
        if (!page) {
            state.SkipWithError(page.error().to_string().c_str());
            break;
        }
        benchmark::DoNotOptimize(page);
    }
    finish(state, text);
}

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

} // namespace
