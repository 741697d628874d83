// Growth of the two JSON readers (kovex-core's json_parse and the stored-record codec's
// parse_document) over the shapes that could make a tree builder super-linear: one object with
// many keys, one key given again and again, many keys each given twice, deep nesting and one
// long array. Each fits O(N), or O(N lg N) where an object's key index grows, never O(N^2).
#include <kovex/core/json.h>
#include <kovex/storage/codec.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace {

using Shape = std::string (*)(std::int64_t);

std::string key_text(std::int64_t index)
{
    return "\"k" + std::to_string(index) + "\"";
}

// {"k0":0,"k1":1,…}
std::string wide_object(std::int64_t count)
{
    std::string text = "{";
    for (std::int64_t i = 0; i < count; ++i)
        text += (i ? "," : "") + key_text(i) + ":" + std::to_string(i);
    return text + "}";
}

// {"k0":0,"k0":1,…}: one key given over and over, its member replaced each time.
std::string one_key_repeated(std::int64_t count)
{
    std::string text = "{";
    for (std::int64_t i = 0; i < count; ++i)
        text += (i ? "," : "") + key_text(0) + ":[" + std::to_string(i) + "]";
    return text + "}";
}

// {"k0":0,…,"kN":0,"k0":1,…,"kN":1}: every key given twice, so that an object remembers N repeats.
std::string every_key_twice(std::int64_t count)
{
    std::string text = "{";
    for (int round = 0; round < 2; ++round)
        for (std::int64_t i = 0; i < count / 2; ++i)
            text += (round || i ? "," : "") + key_text(i) + ":" + std::to_string(round);
    return text + "}";
}

// [[…[0]…],[[…[1]…]],…]: arrays nested 100 deep (just within the limit), side by side.
std::string deep_arrays(std::int64_t count)
{
    constexpr std::int64_t depth = 100;
    std::string text = "[";
    for (std::int64_t i = 0; i < count / depth; ++i)
        text += (i ? "," : "") + std::string(depth, '[') + std::to_string(i) + std::string(depth, ']');
    return text + "]";
}

// [0,1,2,…]
std::string long_array(std::int64_t count)
{
    std::string text = "[";
    for (std::int64_t i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(i);
    return text + "]";
}

// Each reader is named as its benchmarks are.
void json_parse(benchmark::State& state, Shape shape)
{
    auto const text = shape(state.range(0));
    for (auto _ : state) {
        auto value = kovex::core::json_parse(text);
        if (!value)
            state.SkipWithError(value.error().message.c_str());
        benchmark::DoNotOptimize(value);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void parse_document(benchmark::State& state, Shape shape)
{
    auto const text = shape(state.range(0));
    for (auto _ : state) {
        auto document = kovex::storage::parse_document(text);
        if (!document)
            state.SkipWithError(document.error().to_string().c_str());
        benchmark::DoNotOptimize(document);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

using Reader = void (*)(benchmark::State&, Shape);

struct Named {
    char const* name;
    Reader reader;
};
constexpr Named readers[] { { "json_parse/", json_parse }, { "parse_document/", parse_document } };

struct NamedShape {
    char const* name;
    Shape shape;
};
constexpr NamedShape shapes[] {
    { "wide_object", wide_object },
    { "one_key_repeated", one_key_repeated },
    { "every_key_twice", every_key_twice },
    { "deep_arrays", deep_arrays },
    { "long_array", long_array },
};

// Sizes from 1 Ki to 64 Ki members (or elements); the fitted complexity is printed as "_BigO".
[[maybe_unused]] bool const registered = [] {
    for (auto const& reader : readers)
        for (auto const& shape : shapes)
            benchmark::RegisterBenchmark((std::string(reader.name) + shape.name).c_str(), reader.reader, shape.shape)
                ->RangeMultiplier(4)
                ->Range(1 << 10, 1 << 16)
                ->Complexity();
    return true;
}();

} // namespace
