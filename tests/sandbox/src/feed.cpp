// The random walk: each step moves each symbol by -2 to +2 ticks, drawn from the seed, the
// symbol and the step, so that a run is the same for a seed whatever the order of questions.
#include "feed.h"

#include "mix.h"

#include <algorithm>
#include <cmath>

namespace kovex::sandbox {

double price_tick(double price)
{
    return price >= 1.0 ? 0.01 : 0.0001;
}

double round_to_tick(double price)
{
    double const tick = price_tick(price);
    return std::round(price / tick) * tick;
}

PriceFeed::PriceFeed(std::uint64_t seed)
    : m_seed(seed)
{
    for (auto const& info : universe()) {
        if (info.kind != "option_root")
            m_walks.emplace(info.symbol, Walk { &info, mix(name_hash(info.symbol)), 0, 0 });
    }
}

void PriceFeed::step(std::uint64_t steps)
{
    for (std::uint64_t i = 0; i < steps; ++i) {
        ++m_steps;
        for (auto& [symbol, walk] : m_walks) {
            auto const draw = mix(m_seed ^ walk.symbol_draw ^ mix(m_steps));
            walk.ticks_from_base += static_cast<std::int64_t>(draw % 5) - 2;
            walk.volume += static_cast<std::int64_t>((draw >> 8) % 500) * 100;
        }
    }
}

Quote PriceFeed::quote_of(Walk const& walk) const
{
    auto const& info = *walk.info;
    double const tick = price_tick(info.base_price);
    // Never below a few ticks: a walk does not take a price through zero.
    double const last
        = round_to_tick(std::max(info.base_price + static_cast<double>(walk.ticks_from_base) * tick, 5 * tick));
    auto const draw = mix(m_seed ^ walk.symbol_draw ^ mix(m_steps + 0x51ed));
    double const half_spread = tick * static_cast<double>(1 + draw % 3);
    return { round_to_tick(last - half_spread), round_to_tick(last + half_spread), last,
        static_cast<std::int64_t>(1 + (draw >> 4) % 40) * 100, static_cast<std::int64_t>(1 + (draw >> 12) % 40) * 100,
        walk.volume };
}

std::optional<Quote> PriceFeed::quote(std::string const& symbol) const
{
    auto const found = m_walks.find(symbol);
    if (found == m_walks.end())
        return std::nullopt;
    return quote_of(found->second);
}

} // namespace kovex::sandbox
