#include "chart_history.h"

#include "mix.h"
#include "new_york_clock.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

namespace kovex::sandbox {

namespace {

constexpr std::int64_t day_seconds = 86'400;
// 04:00 to 20:00 New York: the hours a day's feed trades.
constexpr std::int64_t session_seconds = 57'600;
// How many bars back from the start the walk goes before the history ends.
constexpr std::int64_t deepest_walk = 10'000'000;

// From -1 to 1, drawn from the seed, the symbol, the bar's length and index and a salt.
double drawn(std::uint64_t seed, std::string const& symbol, std::int64_t length, std::int64_t index, std::uint64_t salt)
{
    auto const draw = mix(seed ^ mix(name_hash(symbol)) ^ mix(static_cast<std::uint64_t>(length) * 16 + salt)
        ^ mix(static_cast<std::uint64_t>(index)));
    return static_cast<double>(draw % 20'001) / 10'000.0 - 1.0;
}

// The start of the bar holding `to`: a day or longer starts at 00:00 UTC of the New York date
// (weeks and months on their fixed grid from there), a shorter bar on its own grid.
std::int64_t bar_start(std::int64_t to, std::int64_t length)
{
    if (length < day_seconds)
        return to - ((to % length) + length) % length;
    std::int64_t const date = new_york_date_seconds(to);
    return date - ((date % length) + length) % length;
}

// The feed's steps a bar spans: every second of a shorter bar, sixteen hours of each day of a
// longer one.
double steps_in_bar(std::int64_t length, double steps_per_second)
{
    double const seconds = length < day_seconds ? static_cast<double>(length)
                                                : static_cast<double>(length / day_seconds * session_seconds);
    return seconds * steps_per_second;
}

// A walked bar's volume at the feed's rate: the trading seconds it spans times the steps a
// second and the mean print, within ±20 % by the bar. The bar holding the asked time holds only
// what had traded by then (`to`, 0 for the other bars): the session's volume for a day or
// longer, the seconds since it started otherwise.
std::int64_t walked_volume(std::uint64_t seed, std::string const& symbol, Quote const& quote, std::int64_t start,
    std::int64_t length, double steps_per_second, std::int64_t to)
{
    if (to != 0 && length >= day_seconds)
        return quote.volume;
    double const steps = to != 0
        ? static_cast<double>(std::clamp<std::int64_t>(to - start, 0, length)) * steps_per_second
        : steps_in_bar(length, steps_per_second);
    double const jitter = to != 0 ? 1 : 1 + 0.2 * drawn(seed, symbol, length, start / length, 5);
    return static_cast<std::int64_t>(std::llround(steps * mean_step_size * jitter / 100) * 100);
}

struct Bar {
    double open { 0 };
    double high { 0 };
    double low { 0 };
    double close { 0 };
    std::int64_t volume { 0 };
};

} // namespace

std::int64_t resolution_seconds(std::string const& text)
{
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    if (digits == 0 || digits > 6)
        return 0;
    std::int64_t const count = std::stoll(text.substr(0, digits));
    std::string const unit = text.substr(digits);
    if (unit.empty())
        return count * 60;
    if (unit == "D")
        return count * 86'400;
    if (unit == "W")
        return count * 604'800;
    if (unit == "M")
        return count * 2'629'800;
    return 0;
}

Json chart_history(PriceFeed const& feed, std::string const& symbol, std::int64_t length, std::int64_t to,
    std::int64_t countback, double steps_per_second, std::int64_t now)
{
    auto const quote = feed.quote(symbol);
    if (!quote || length <= 0 || countback <= 0)
        return Json { { "s", "no_data" } };
    bool const daily = length >= day_seconds;
    std::int64_t const last = bar_start(to, length) / length;
    std::int64_t const first = last - countback + 1;
    // The first bar of the feed's own: the one holding its start (shorter bars) or today
    // (longer ones). Bars before it walk back from the price it opened at.
    std::int64_t const anchor = bar_start(daily ? now : feed.started(), length) / length;
    if (anchor - first > deepest_walk)
        return Json { { "s", "no_data" } };
    double const anchor_open = daily ? quote->previous_close : quote->open;
    double const floor = 5 * price_tick(anchor_open);
    // A step moves -2 to +2 ticks (a variance of 2 ticks²): a bar of n steps moves by a draw
    // of the same spread, never by more than a fifth.
    double const spread = std::min(
        std::sqrt(2 * steps_in_bar(length, steps_per_second)) * price_tick(anchor_open) / anchor_open * std::sqrt(3.0),
        0.2);

    std::map<std::int64_t, Bar> bars;
    if (first < anchor) {
        double close = anchor_open;
        for (std::int64_t index = anchor - 1; index >= first; --index) {
            double const open
                = round_to_tick(std::max(close / (1 + spread * drawn(feed.seed(), symbol, length, index, 1)), floor));
            if (index <= last) {
                std::int64_t const start = index * length;
                double const reach = spread / 2 * std::max(open, close);
                Bar bar { open,
                    round_to_tick(
                        std::max(open, close) + reach * (1 + drawn(feed.seed(), symbol, length, index, 2)) / 2),
                    round_to_tick(std::max(
                        std::min(open, close) - reach * (1 + drawn(feed.seed(), symbol, length, index, 3)) / 2, floor)),
                    close,
                    walked_volume(
                        feed.seed(), symbol, *quote, start, length, steps_per_second, index == last ? to : 0) };
                bars.emplace(index, bar);
            }
            close = open;
        }
    }
    if (last >= anchor) {
        auto const tape = feed.tape(symbol);
        auto const& times = feed.step_times();
        for (std::int64_t index = std::max(first, anchor); index <= last; ++index) {
            std::int64_t const start = index * length;
            Bar bar;
            if (daily) {
                // Today's session as the feed has it; a later bar has nothing traded yet.
                bool const today = index == anchor;
                bar = today ? Bar { length == day_seconds ? quote->open : anchor_open, quote->high, quote->low,
                    quote->last, quote->volume }
                            : Bar { quote->last, quote->last, quote->last, quote->last, 0 };
                bar.high = std::max({ bar.high, bar.open, bar.close });
                bar.low = std::min({ bar.low, bar.open, bar.close });
            } else {
                // The steps taken within the bar: step k (from 1) was taken at times[k - 1].
                auto const begin
                    = static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), start) - times.begin());
                auto const end = static_cast<std::size_t>(
                    std::lower_bound(times.begin(), times.end(), start + length) - times.begin());
                bar.open = bar.high = bar.low = tape[begin].price;
                for (auto k = begin + 1; k <= end; ++k) {
                    bar.high = std::max(bar.high, tape[k].price);
                    bar.low = std::min(bar.low, tape[k].price);
                    bar.volume += tape[k].size;
                }
                bar.close = tape[end].price;
            }
            bars.emplace(index, bar);
        }
    }

    Json t = Json::array();
    Json o = Json::array();
    Json h = Json::array();
    Json l = Json::array();
    Json c = Json::array();
    Json v = Json::array();
    for (auto const& [index, bar] : bars) {
        t.push_back(index * length);
        o.push_back(bar.open);
        h.push_back(bar.high);
        l.push_back(bar.low);
        c.push_back(bar.close);
        v.push_back(bar.volume);
    }
    return Json { { "s", "ok" }, { "t", t }, { "o", o }, { "h", h }, { "l", l }, { "c", c }, { "v", v } };
}

} // namespace kovex::sandbox
