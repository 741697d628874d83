// The chart proxy's history and symbol facts over the sandbox's universe: bars of any asked
// resolution that end at the requested time on the symbol's current price, the same for the
// same request in every run.
#include "errors.h"
#include "new_york_clock.h"
#include "sandbox.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kovex::sandbox {

namespace {

constexpr std::int64_t max_countback = 20'000;
constexpr std::int64_t day_seconds = 86'400;
// 04:00 to 20:00 New York: the hours a day's feed trades.
constexpr std::int64_t session_seconds = 57'600;

// The bar length in seconds of "5", "60", "1D", "1W" or "1M"; 0 when it does not read.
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

// A small deterministic step of the walk at bar i of a symbol.
double step_of(std::string const& symbol, std::int64_t i)
{
    std::uint64_t x = std::hash<std::string> {}(symbol) ^ (static_cast<std::uint64_t>(i) * 0x9e3779b97f4a7c15ULL);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return (static_cast<double>(x % 2001) - 1000) / 100'000; // ±1 %
}

// The start of the bar holding `to`: a day or longer starts at 00:00 UTC of the New York date
// (weeks and months on their fixed grid from there), a shorter bar on its own grid.
std::int64_t newest_bar_start(std::int64_t to, std::int64_t length)
{
    if (length < day_seconds)
        return to - ((to % length) + length) % length;
    std::int64_t const date = new_york_date_seconds(to);
    return date - ((date % length) + length) % length;
}

// A bar's volume at the feed's rate: the trading seconds it spans (at most sixteen hours a day)
// times the steps a second and the mean print, within ±20 % by the bar. The newest bar holds
// only what has traded so far: the session's volume for a day or longer, the seconds since it
// started otherwise (`to` is 0 for the other bars).
std::int64_t bar_volume(std::string const& symbol, Quote const& quote, std::int64_t start, std::int64_t length,
    double steps_per_second, std::int64_t to)
{
    if (to != 0 && length >= day_seconds)
        return quote.volume;
    std::int64_t const seconds = to != 0 ? std::clamp<std::int64_t>(to - start, 0, length)
        : length >= day_seconds          ? length / day_seconds * session_seconds
                                         : length;
    double const jitter = to != 0 ? 1 : 1 + 20 * step_of(symbol + "#volume", start / length);
    return static_cast<std::int64_t>(
        std::llround(static_cast<double>(seconds) * steps_per_second * mean_step_size * jitter / 100) * 100);
}

} // namespace

void Sandbox::add_chart_routes()
{
    m_routes.add("GET", "/v1/chart/symbols", [](Request& request) {
        auto const symbol = request.query_value("symbol").value_or("");
        auto const* info = find_symbol(symbol);
        if (!info)
            return json_response(Json { { "s", "error" }, { "errmsg", "unknown symbol" } });
        return json_response(Json {
            { "name", info->symbol },
            { "ticker", info->symbol },
            { "description", info->description },
            { "exchange", info->exchange },
            { "listed_exchange", info->exchange },
            { "timezone", "America/New_York" },
            { "minmov", 1 },
            { "pricescale", info->base_price >= 1 ? 100 : 10'000 },
            { "session", "0400-2000" },
            { "subsessions",
                Json::array({ Json { { "id", "regular" }, { "session", "0930-1600" } },
                    Json { { "id", "extended" }, { "session", "0400-2000" } } }) },
            { "type", info->kind == "option_root" ? std::string("option") : info->kind },
        });
    });
    m_routes.add("GET", "/v1/chart/history", [this](Request& request) {
        auto const symbol = request.query_value("symbol").value_or("");
        std::int64_t const length = resolution_seconds(request.query_value("resolution").value_or(""));
        std::int64_t to = 0;
        std::int64_t countback = 0;
        try {
            to = std::stoll(request.query_value("to").value_or("0"));
            countback = std::stoll(request.query_value("countback").value_or("0"));
        } catch (std::exception const&) {
            return bad_request("to and countback are numbers");
        }
        if (length <= 0 || countback <= 0)
            return bad_request("a resolution and a countback are needed");
        auto const quote = m_feed.quote(symbol);
        if (!quote)
            return json_response(Json { { "s", "no_data" } });
        countback = std::min(countback, max_countback);
        // The newest bar holds `to`; earlier bars walk back from the current price.
        std::int64_t const last_start = newest_bar_start(to, length);
        // Steps a second of the running feed; a feed stepped by hand counts as one a second.
        auto const feed_ms = m_options.feed_interval.count();
        double const steps_per_second = 1000.0 / static_cast<double>(feed_ms > 0 ? feed_ms : 1000);
        Json t = Json::array();
        Json o = Json::array();
        Json h = Json::array();
        Json l = Json::array();
        Json c = Json::array();
        Json v = Json::array();
        std::vector<double> closes(static_cast<std::size_t>(countback));
        double price = quote->last;
        for (std::int64_t k = 0; k < countback; ++k) {
            closes[static_cast<std::size_t>(countback - 1 - k)] = round_to_tick(price);
            price = std::max(price_tick(quote->last), price * (1 - step_of(symbol, (last_start / length) - k)));
        }
        for (std::int64_t k = 0; k < countback; ++k) {
            double const close = closes[static_cast<std::size_t>(k)];
            double const open
                = k == 0 ? round_to_tick(close * (1 - step_of(symbol, k))) : closes[static_cast<std::size_t>(k - 1)];
            std::int64_t const start = last_start - (countback - 1 - k) * length;
            t.push_back(start);
            o.push_back(open);
            h.push_back(round_to_tick(std::max(open, close) * 1.002));
            l.push_back(round_to_tick(std::min(open, close) * 0.998));
            c.push_back(close);
            v.push_back(bar_volume(symbol, *quote, start, length, steps_per_second, k == countback - 1 ? to : 0));
        }
        return json_response(
            Json { { "s", "ok" }, { "t", t }, { "o", o }, { "h", h }, { "l", l }, { "c", c }, { "v", v } });
    });
}

} // namespace kovex::sandbox
