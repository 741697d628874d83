// Benchmarks of the hot model routines: reading order records, writing prices, parsing JSON.
#include <kovex/core/format.h>
#include <kovex/core/json.h>
#include <kovex/core/orders/order_record.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

void read_order_record_bench(benchmark::State& state)
{
    auto value = kovex::core::json_parse(R"({"ordId":"A1","clOrdId":"C1","symbol":"AAPL","side":"BUY",
        "type":"LIMIT","timeInForce":"DAY","ordStatus":"NEW","qty":"100","cumQty":0,"price":"187.25",
        "updatedAt":"2025-03-05T14:30:00Z"})")
                     .value();
    for (auto _ : state)
        benchmark::DoNotOptimize(kovex::core::read_order_record(value));
}
BENCHMARK(read_order_record_bench);

void format_price_bench(benchmark::State& state)
{
    double price = 187.255;
    for (auto _ : state)
        benchmark::DoNotOptimize(kovex::core::format_price(price, false));
}
BENCHMARK(format_price_bench);

// One object with many keys: the parse stays linear in the number of keys.
void json_parse_wide_object_bench(benchmark::State& state)
{
    std::string text = "{";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    for (auto _ : state)
        benchmark::DoNotOptimize(kovex::core::json_parse(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(json_parse_wide_object_bench)->Range(1 << 10, 1 << 16)->Complexity();

} // namespace
