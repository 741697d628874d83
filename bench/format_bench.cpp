// Speed of the table-cell formatters and the heap allocations per call (only the result's).
#include <kovex/core/format.h>
#include <kovex/testing/allocation_count.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The counter is read once before the timed loop and once after it, so the reads add nothing to
// the time per call. The callable must return its text by value, and anything else it allocates is
// counted too.
template<typename Format>
void count_allocations(benchmark::State& state, Format format)
{
    std::uint64_t const before = kovex::testing::allocation_count();
    for (auto _ : state) {
        // The string dies at the end of each iteration, so the time covers freeing its buffer as
        // well as filling it. Handing its data pointer to the benchmark library keeps the compiler
        // from dropping the unused text.
        std::string text = format();
        benchmark::DoNotOptimize(text.data());
    }
    std::uint64_t const after = kovex::testing::allocation_count();
    // An average over the run: 1,000 iterations that raise the count by 1,000 report 1.0, and
    // texts short enough to sit inside the string object add nothing. The lower bound of 1 keeps
    // the divisor from being zero.
    state.counters["allocs_per_call"] = static_cast<double>(after - before)
        / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void format_price_allocs(benchmark::State& state, double value, kovex::core::SecurityKind kind)
{
    count_allocations(state, [&] {
        // Makes the compiler treat the value as unknown on every call; otherwise it could format
        // the constant once and reuse the result. The capture by reference is sound because the
        // loop ends before this function returns.
        benchmark::DoNotOptimize(value);
        return kovex::core::format_price(value, kind);
    });
}
BENCHMARK_CAPTURE(format_price_allocs, stock_0_0500, 0.05, kovex::core::SecurityKind::Stock);
BENCHMARK_CAPTURE(format_price_allocs, stock_187_26, 187.255, kovex::core::SecurityKind::Stock);
// 1e15 has 16 digits before the point, too many for the 15 characters libstdc++ stores inline, so
// the result needs the heap there; libc++ has room for 22.
BENCHMARK_CAPTURE(format_price_allocs, option_1e15_19_chars, 1e15, kovex::core::SecurityKind::Option);

void format_grouped_allocs(benchmark::State& state, double value, unsigned decimals)
{
    count_allocations(state, [&] {
        benchmark::DoNotOptimize(value);
        return kovex::core::format_grouped(value, decimals);
    });
}
BENCHMARK_CAPTURE(format_grouped_allocs, 1_234_50, 1234.5, 2u);
BENCHMARK_CAPTURE(format_grouped_allocs, minus_1_234_567_89, -1234567.891, 2u);
// 16 digits, 5 commas, the point and 2 decimals make 24 characters, past the inline room of both
// libraries.
BENCHMARK_CAPTURE(format_grouped_allocs, 1e15_24_chars, 1e15, 2u);

void format_abbrev_allocs(benchmark::State& state, double value)
{
    count_allocations(state, [&] {
        benchmark::DoNotOptimize(value);
        return kovex::core::format_abbrev(value);
    });
}
BENCHMARK_CAPTURE(format_abbrev_allocs, 1_23K, 1234.0);
BENCHMARK_CAPTURE(format_abbrev_allocs, 1_50T, 1.5e12);
BENCHMARK_CAPTURE(format_abbrev_allocs, minus_1_5e27_18_chars, -1.5e27);

// The members of the formatter family that table cells call, through one pointer type.
using CellFormat = std::string (*)(double);

void table_cell_allocs(benchmark::State& state, CellFormat format, double value)
{
    count_allocations(state, [&] {
        benchmark::DoNotOptimize(value);
        return format(value);
    });
}

// Fixes the number of decimals, since a CellFormat pointer can pass only the value.
std::string opt_fixed_2(double value)
{
    return kovex::core::format_opt_fixed(value, 2);
}
std::string opt_signed_2(double value)
{
    return kovex::core::format_opt_signed(value, 2);
}
std::string opt_grouped_signed_auto(double value)
{
    return kovex::core::format_opt_grouped_signed_auto(value);
}
std::string opt_int(double value)
{
    return kovex::core::format_opt_int(value);
}
std::string opt_trimmed(double value)
{
    return kovex::core::format_opt_trimmed(value);
}
std::string opt_trimmed8(double value)
{
    return kovex::core::format_opt_trimmed8(value);
}
std::string decimal_trimmed(double value)
{
    return kovex::core::format_decimal_trimmed(value);
}
BENCHMARK_CAPTURE(table_cell_allocs, opt_fixed_2_187_26, opt_fixed_2, 187.255);
BENCHMARK_CAPTURE(table_cell_allocs, opt_signed_2_minus_0_40, opt_signed_2, -0.4);
BENCHMARK_CAPTURE(table_cell_allocs, opt_grouped_signed_auto_1_234_5678, opt_grouped_signed_auto, 1234.5678);
BENCHMARK_CAPTURE(table_cell_allocs, opt_int_1234567, opt_int, 1234567.9);
BENCHMARK_CAPTURE(table_cell_allocs, opt_trimmed_1_234_5, opt_trimmed, 1234.5);
// The only nonzero digit is in the fifth decimal place, so this input exercises small fractions.
BENCHMARK_CAPTURE(table_cell_allocs, opt_trimmed8_0_00004, opt_trimmed8, 0.00004);
BENCHMARK_CAPTURE(table_cell_allocs, decimal_trimmed_100_5, decimal_trimmed, 100.5);

} // namespace
