// Benchmarks of the hot model routines: reading order records, writing prices (the JSON
// readers' growth is in json_bench.cpp).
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
        benchmark::DoNotOptimize(kovex::core::format_price(price, kovex::core::SecurityKind::Stock));
}
BENCHMARK(format_price_bench);

} // namespace
