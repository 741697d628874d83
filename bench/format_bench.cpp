// Speed of the table-cell formatters and the heap allocations per call (only the result's).
#include <kovex/core/format.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<std::uint64_t> allocations { 0 };

void* allocate(std::size_t size) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate(std::size_t size, std::align_val_t alignment) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    auto const align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* allocate_or_throw(void* memory)
{
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

// Out of line: g++ warns of a new/free mismatch once a replaced operator delete is inlined.
[[gnu::noinline]] void release(void* memory) noexcept
{
    std::free(memory);
}

template<typename Format>
void count_allocations(benchmark::State& state, Format format)
{
    std::uint64_t const before = allocations.load();
    for (auto _ : state) {
        std::string text = format();
        benchmark::DoNotOptimize(text.data());
    }
    std::uint64_t const after = allocations.load();
    state.counters["allocs_per_call"] = static_cast<double>(after - before)
        / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void format_price_allocs(benchmark::State& state, double value, kovex::core::SecurityKind kind)
{
    count_allocations(state, [&] {
        benchmark::DoNotOptimize(value);
        return kovex::core::format_price(value, kind);
    });
}
BENCHMARK_CAPTURE(format_price_allocs, stock_0_0500, 0.05, kovex::core::SecurityKind::Stock);
BENCHMARK_CAPTURE(format_price_allocs, stock_187_26, 187.255, kovex::core::SecurityKind::Stock);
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
BENCHMARK_CAPTURE(table_cell_allocs, opt_trimmed8_0_00004, opt_trimmed8, 0.00004);
BENCHMARK_CAPTURE(table_cell_allocs, decimal_trimmed_100_5, decimal_trimmed, 100.5);

} // namespace

// Every allocation of the program is counted; the benchmarks read the count around their loops.
void* operator new(std::size_t size)
{
    return allocate_or_throw(allocate(size));
}
void* operator new[](std::size_t size)
{
    return allocate_or_throw(allocate(size));
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    return allocate(size);
}
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate_or_throw(allocate(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate_or_throw(allocate(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept
{
    return allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept
{
    return allocate(size, alignment);
}

void operator delete(void* memory) noexcept
{
    release(memory);
}
void operator delete[](void* memory) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::nothrow_t const&) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::nothrow_t const&) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::align_val_t, std::nothrow_t const&) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::align_val_t, std::nothrow_t const&) noexcept
{
    release(memory);
}
