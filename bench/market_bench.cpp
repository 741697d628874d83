// The market socket on the hot path of every quote. The codec: a message of framed quote records
// split and each record decoded, against the same bytes through memcpy, both in records per
// second on one core, so that the ratio of the two reads off the counters.
#include "market_records.h"

#include <kovex/net/binwire.h>
#include <kovex/testing/allocation_count.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace kovex;
using net::binwire::Bytes;

// A message as the server packs it: quotes of a handful of symbols, one cleaned, each quote
// with its own prices.
std::string quote_message(std::size_t quotes)
{
    constexpr std::array<std::string_view, 10> symbols { "AAPL", "MSFT", "NVDA", "SPY", "QQQ", "TSLA", "AMZN", "GOOGL",
        "BRK.B", "eIWM" };
    sandbox::market::RecordWriter writer;
    for (std::size_t i = 0; i < quotes; ++i) {
        auto const cents = static_cast<double>(i % 500) / 100;
        sandbox::Quote const quote { 100 + cents, 100.02 + cents, 100.01 + cents, 100 + static_cast<std::int64_t>(i),
            200, 0 };
        writer.quote(std::string(symbols[i % symbols.size()]), quote, 1'737'124'200'000 + i);
    }
    return writer.bytes();
}

Bytes bytes_of(std::string const& text)
{
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

void report(benchmark::State& state, std::size_t records, std::size_t message_size)
{
    state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message_size));
}

void BM_MarketCodecQuoteDecode(benchmark::State& state)
{
    auto const message = quote_message(static_cast<std::size_t>(state.range(0)));
    std::size_t records = 0;
    auto const allocations_at_start = testing::allocation_count();
    for (auto _ : state) {
        for (auto const& part : net::binwire::split_market_frame(bytes_of(message))) {
            auto decoded = net::binwire::decode_market_record(std::get<Bytes>(part));
            benchmark::DoNotOptimize(decoded);
            ++records;
        }
    }
    report(state, records, message.size());
    // The symbols fit their strings' own room: what remains is the list of a message's parts.
    state.counters["allocations/record"]
        = static_cast<double>(testing::allocation_count() - allocations_at_start) / static_cast<double>(records);
}
BENCHMARK(BM_MarketCodecQuoteDecode)->Arg(1'000)->Arg(100'000);

// The stream's own path: the records walked in place and each decoded into one reused record.
void BM_MarketCodecQuoteDecodeReusing(benchmark::State& state)
{
    auto const message = quote_message(static_cast<std::size_t>(state.range(0)));
    std::size_t records = 0;
    net::binwire::MarketWireRecord record;
    auto const allocations_at_start = testing::allocation_count();
    for (auto _ : state) {
        auto const error = net::binwire::for_each_market_record(bytes_of(message), [&](Bytes bytes) {
            auto decoded = net::binwire::decode_market_record(bytes, record);
            benchmark::DoNotOptimize(decoded);
            benchmark::DoNotOptimize(record);
            ++records;
        });
        benchmark::DoNotOptimize(error);
    }
    report(state, records, message.size());
    state.counters["allocations/record"]
        = static_cast<double>(testing::allocation_count() - allocations_at_start) / static_cast<double>(records);
}
BENCHMARK(BM_MarketCodecQuoteDecodeReusing)->Arg(1'000)->Arg(100'000);

void BM_MarketCodecQuoteMemcpy(benchmark::State& state)
{
    auto const quotes = static_cast<std::size_t>(state.range(0));
    auto const message = quote_message(quotes);
    std::string copy(message.size(), '\0');
    std::size_t records = 0;
    for (auto _ : state) {
        std::memcpy(copy.data(), message.data(), message.size());
        benchmark::ClobberMemory();
        records += quotes;
    }
    report(state, records, message.size());
}
BENCHMARK(BM_MarketCodecQuoteMemcpy)->Arg(1'000)->Arg(100'000);

// The market stream end to end (BM_MarketStreamEndToEnd…) goes below the codec's benchmarks.

} // namespace
