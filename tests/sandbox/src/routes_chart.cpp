// The chart proxy's history and symbol facts over the sandbox's universe.
#include "chart_history.h"
#include "errors.h"
#include "sandbox.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace kovex::sandbox {

namespace {

// Caps the countback of one history request, so that a client cannot ask for an unbounded answer.
// The two routes translate between the chart's query parameters and the sandbox: one describes a
// symbol from the fixed universe, the other checks its numbers and hands them with the live feed
// to chart_history.
constexpr std::int64_t max_countback = 20'000;

} // namespace

void Sandbox::add_chart_routes()
{
    m_routes.add("GET", "/v1/chart/symbols", [](Request& request) {
        auto const symbol = request.query_value("symbol").value_or("");
        auto const* info = find_symbol(symbol);
        // An unknown symbol is reported in the body's "s" and "errmsg" members, not through the
        // error helpers used for bad parameters.
        if (!info)
            return json_response(Json { { "s", "error" }, { "errmsg", "unknown symbol" } });
        // The smallest price step is minmov / pricescale: 1 / 100 = 0.01 for a base price of 1 or
        // more, 1 / 10000 = 0.0001 below it.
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
        // Missing numbers read as 0. A countback of 0 is then refused below, while a "to" of 0 is
        // passed on.
        try {
            to = std::stoll(request.query_value("to").value_or("0"));
            countback = std::stoll(request.query_value("countback").value_or("0"));
        } catch (std::exception const&) {
            return bad_request("to and countback are numbers");
        }
        if (length <= 0 || countback <= 0)
            return bad_request("a resolution and a countback are needed");
        // Steps a second of the running feed; a feed stepped by hand counts as one a second.
        auto const feed_ms = m_options.feed_interval.count();
        // An interval of 250 ms gives 1000 / 250 = 4 steps a second. An interval of 0 is replaced
        // by 1000, which gives 1 and avoids dividing by zero.
        double const steps_per_second = 1000.0 / static_cast<double>(feed_ms > 0 ? feed_ms : 1000);
        auto const now
            = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
        // A countback over the cap is lowered without an error: 50000 becomes 20000.
        return json_response(
            chart_history(m_feed, symbol, length, to, std::min(countback, max_countback), steps_per_second, now));
    });
}

} // namespace kovex::sandbox
