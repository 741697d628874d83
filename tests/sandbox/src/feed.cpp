// The random walk: each step moves each symbol by -2 to +2 ticks, drawn from the seed, the
// symbol and the step, so that a run is the same for a seed whatever the order of questions.
#include "feed.h"

#include "mix.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace kovex::sandbox {

double price_tick(double price)
{
    return price >= 1.0 ? 0.01 : 0.0001;
}

int price_places(double price)
{
    return price >= 1.0 ? 2 : 4;
}

double round_decimal(double value, int places)
{
    // Dividing the whole number of units by a power of ten that is exact in a double gives the
    // double nearest to the decimal; multiplying by the unit (0.01) would not. Adding 0 turns
    // -0 into 0.
    double const scale = std::pow(10.0, places);
    return std::round(value * scale) / scale + 0.0;
}

std::string decimal_text(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, round_decimal(value, decimals));
    return text;
}

std::string price_text(double price)
{
    return decimal_text(price, price_places(std::abs(price)));
}

double round_to_tick(double price)
{
    return round_decimal(price, price_places(price));
}

namespace {

// The price a walk stands at so many ticks from its base; never below a few ticks, as a walk
// does not take a price through zero.
double price_at(double base, std::int64_t ticks)
{
    double const tick = price_tick(base);
    return round_to_tick(std::max(base + static_cast<double>(ticks) * tick, 5 * tick));
}

// A step's move in ticks and its print, from the step's draw.
std::int64_t step_ticks(std::uint64_t draw)
{
    return static_cast<std::int64_t>(draw % 5) - 2;
}

std::int64_t step_size(std::uint64_t draw)
{
    return mean_step_size + static_cast<std::int64_t>((draw >> 8) % 5 - 2) * 100;
}

std::int64_t unix_now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

PriceFeed::PriceFeed(std::uint64_t seed)
    : m_seed(seed)
    , m_started(unix_now())
{
    for (auto const& info : universe()) {
        if (info.kind == "option_root")
            continue;
        Walk walk { &info, mix(name_hash(info.symbol)) };
        open_session(walk, info.base_price);
        m_walks.emplace(info.symbol, walk);
    }
}

void PriceFeed::open_session(Walk& walk, double base) const
{
    walk.base = round_to_tick(base);
    // The session before closed within 2 % of where this one opens.
    auto const draw = mix(m_seed ^ walk.symbol_draw ^ 0xc105eULL);
    double const away = static_cast<double>(static_cast<std::int64_t>(draw % 401) - 200) / 10'000;
    walk.previous_close = round_to_tick(std::max(walk.base * (1 + away), 5 * price_tick(walk.base)));
}

std::map<std::string, double> PriceFeed::last_prices() const
{
    std::map<std::string, double> prices;
    for (auto const& [symbol, walk] : m_walks)
        prices[symbol] = price_at(walk.base, walk.ticks_from_base);
    return prices;
}

void PriceFeed::resume(std::map<std::string, double> const& last_prices)
{
    for (auto const& [symbol, price] : last_prices) {
        auto const found = m_walks.find(symbol);
        if (found == m_walks.end() || !(price > 0) || !std::isfinite(price))
            continue;
        auto& walk = found->second;
        walk.ticks_from_base = walk.highest_ticks = walk.lowest_ticks = 0;
        open_session(walk, price);
    }
}

void PriceFeed::step(std::uint64_t steps)
{
    auto const now = unix_now();
    for (std::uint64_t i = 0; i < steps; ++i) {
        ++m_steps;
        m_step_times.push_back(now);
        for (auto& [symbol, walk] : m_walks) {
            auto const draw = mix(m_seed ^ walk.symbol_draw ^ mix(m_steps));
            walk.ticks_from_base += step_ticks(draw);
            walk.highest_ticks = std::max(walk.highest_ticks, walk.ticks_from_base);
            walk.lowest_ticks = std::min(walk.lowest_ticks, walk.ticks_from_base);
            walk.last_size = step_size(draw);
            walk.volume += walk.last_size;
        }
    }
}

std::vector<TapeStep> PriceFeed::tape(std::string const& symbol) const
{
    auto const found = m_walks.find(symbol);
    if (found == m_walks.end())
        return {};
    auto const& walk = found->second;
    std::vector<TapeStep> steps;
    steps.reserve(static_cast<std::size_t>(m_steps) + 1);
    steps.push_back({ price_at(walk.base, 0), 0 });
    std::int64_t ticks = 0;
    for (std::uint64_t step = 1; step <= m_steps; ++step) {
        auto const draw = mix(m_seed ^ walk.symbol_draw ^ mix(step));
        ticks += step_ticks(draw);
        steps.push_back({ price_at(walk.base, ticks), step_size(draw) });
    }
    return steps;
}

Quote PriceFeed::quote_of(Walk const& walk) const
{
    double const tick = price_tick(walk.base);
    double const last = price_at(walk.base, walk.ticks_from_base);
    auto const draw = mix(m_seed ^ walk.symbol_draw ^ mix(m_steps + 0x51ed));
    double const half_spread = tick * static_cast<double>(1 + draw % 3);
    Quote quote;
    quote.bid = round_to_tick(last - half_spread);
    quote.ask = round_to_tick(last + half_spread);
    quote.last = last;
    quote.bid_size = static_cast<std::int64_t>(1 + (draw >> 4) % 40) * 100;
    quote.ask_size = static_cast<std::int64_t>(1 + (draw >> 12) % 40) * 100;
    quote.volume = walk.volume;
    quote.last_size = walk.last_size;
    quote.open = price_at(walk.base, 0);
    quote.high = price_at(walk.base, walk.highest_ticks);
    quote.low = price_at(walk.base, walk.lowest_ticks);
    quote.previous_close = walk.previous_close;
    quote.net_change
        = round_decimal(last - walk.previous_close, std::max(price_places(last), price_places(walk.previous_close)));
    return quote;
}

std::optional<Quote> PriceFeed::quote(std::string const& symbol) const
{
    auto const found = m_walks.find(symbol);
    if (found == m_walks.end())
        return std::nullopt;
    return quote_of(found->second);
}

} // namespace kovex::sandbox
