// The walk back from the previous close: each session's close, its gap at the open and its range
// are drawn from the seed, the symbol and the session's date.
#include "daily_history.h"

#include "mix.h"

#include <algorithm>

namespace kovex::sandbox {

namespace {

using namespace std::chrono;

// From -1 to 1, drawn from the seed, the symbol, the date and a salt.
double drawn(std::uint64_t seed, std::uint64_t symbol, sys_days date, std::uint64_t salt)
{
    auto const day = static_cast<std::uint64_t>(date.time_since_epoch().count());
    return static_cast<double>(mix(seed ^ symbol ^ mix(day * 8 + salt)) % 20'001) / 10'000.0 - 1.0;
}

bool weekend(sys_days date)
{
    weekday const day { date };
    return day == Saturday || day == Sunday;
}

// The session before `date`: the weekday before it.
sys_days session_before(sys_days date)
{
    do
        date -= days { 1 };
    while (weekend(date));
    return date;
}

// A price of the walk on its grid, never below a few ticks.
double on_grid(double price, double floor)
{
    return round_to_tick(std::max(price, floor));
}

} // namespace

std::vector<DailyBar> daily_bars(PriceFeed const& feed, std::string const& symbol, sys_days today, int count)
{
    auto const quote = feed.quote(symbol);
    if (!quote || count <= 0)
        return {};
    auto const symbol_draw = mix(name_hash(symbol));
    double const floor = 5 * price_tick(quote->previous_close);
    // The closes of the sessions before today, newest first: one more than the bars, for the
    // oldest one's open.
    std::vector<sys_days> dates;
    std::vector<double> closes;
    double close = quote->previous_close;
    sys_days date = session_before(today);
    for (int i = 0; i < count; ++i) {
        dates.push_back(date);
        closes.push_back(close);
        // A session moves up to 1.6 % from the one before.
        close = on_grid(close / (1 + 0.016 * drawn(feed.seed(), symbol_draw, date, 1)), floor);
        date = session_before(date);
    }
    std::vector<DailyBar> bars;
    bars.reserve(static_cast<std::size_t>(count));
    for (int i = count - 2; i >= 0; --i) {
        auto const at = static_cast<std::size_t>(i);
        auto const day = dates[at];
        double const before = closes[at + 1];
        DailyBar bar;
        bar.date = day;
        bar.close = closes[at];
        // The open gaps up to 0.4 % from the close before; the range reaches up to 0.8 % past
        // the open and the close on either side.
        bar.open = on_grid(before * (1 + 0.004 * drawn(feed.seed(), symbol_draw, day, 2)), floor);
        bar.high = on_grid(
            std::max(bar.open, bar.close) * (1 + 0.004 * (1 + drawn(feed.seed(), symbol_draw, day, 3))), floor);
        bar.low = on_grid(
            std::min(bar.open, bar.close) * (1 - 0.004 * (1 + drawn(feed.seed(), symbol_draw, day, 4))), floor);
        bar.high = std::max({ bar.high, bar.open, bar.close });
        bar.low = std::min({ bar.low, bar.open, bar.close });
        // Sixteen hours of the feed's steps a second at its mean print, within 20 %.
        double const volume = 57'600.0 * mean_step_size * (1 + 0.2 * drawn(feed.seed(), symbol_draw, day, 5));
        bar.volume = static_cast<std::int64_t>(volume / 100) * 100;
        bars.push_back(bar);
    }
    bars.push_back({ today, quote->open, quote->high, quote->low, quote->last, quote->volume });
    return bars;
}

std::optional<YearRange> year_range(PriceFeed const& feed, std::string const& symbol, sys_days today)
{
    auto const bars = daily_bars(feed, symbol, today, sessions_a_year);
    if (bars.empty())
        return std::nullopt;
    YearRange range { bars.front().high, bars.front().low };
    for (auto const& bar : bars) {
        range.high = std::max(range.high, bar.high);
        range.low = std::min(range.low, bar.low);
    }
    return range;
}

} // namespace kovex::sandbox
