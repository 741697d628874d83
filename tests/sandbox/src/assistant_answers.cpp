// The assistant's scripted answers, a pure function of the question and the feed: histories are
// drawn from the symbols' names and end at the feed's prices, so a seed gives the same answers.
#include "assistant_answers.h"

#include "mix.h"
#include "universe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace kovex::sandbox {

namespace {

int price_decimals(double price)
{
    return std::abs(price) >= 1 ? 2 : 4;
}

// The double nearest to the value with so many decimals: it is written without binary noise.
double rounded(double value, int decimals)
{
    double const scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

double rounded_price(double price)
{
    return rounded(price, price_decimals(price));
}

std::string decimal_text(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded(value, decimals) + 0.0);
    return text;
}

std::string signed_price_text(double change)
{
    auto const value = rounded_price(change);
    return (value >= 0 ? "+" : "") + price_text(value);
}

// "$3.45B", "$812.4M": an amount of dollars in the units a trader reads it in.
std::string dollars_text(double amount)
{
    if (amount >= 1e9)
        return "$" + decimal_text(amount / 1e9, 2) + "B";
    if (amount >= 1e6)
        return "$" + decimal_text(amount / 1e6, 1) + "M";
    return "$" + decimal_text(amount, 0);
}

// A share of the draws of a name and a salt, from -1 to 1.
double draw(std::string const& name, std::uint64_t salt)
{
    return static_cast<double>(mix(name_hash(name) ^ mix(salt)) % 2001) / 1000.0 - 1.0;
}

// The date `days` after Monday 2027-01-04.
std::string date_after(int days)
{
    static constexpr std::array<int, 12> lengths { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    int day = 4 + days;
    std::size_t month = 0;
    while (month + 1 < lengths.size() && day > lengths[month])
        day -= lengths[month++];
    char text[48];
    std::snprintf(text, sizeof text, "2027-%02zu-%02d", month + 1, day);
    return text;
}

// The trading session `index` from the first, weekends skipped.
std::string session_date(int index)
{
    return date_after(index / 5 * 7 + index % 5);
}

constexpr int sessions = 20;

std::vector<std::string> session_dates(int count)
{
    std::vector<std::string> dates;
    for (int i = sessions - count; i < sessions; ++i)
        dates.push_back(session_date(i));
    return dates;
}

// `count` closes ending at `last`, each moving up to 2 % from the one before.
std::vector<double> closes_to(std::string const& name, double last, int count)
{
    std::vector<double> closes(static_cast<std::size_t>(count));
    double close = last;
    for (int i = count - 1; i >= 0; --i) {
        closes[static_cast<std::size_t>(i)] = rounded_price(close);
        close /= 1 + 0.02 * draw(name, static_cast<std::uint64_t>(i) + 1);
    }
    return closes;
}

// Where the day started: the close before the feed's first step.
double previous_close(SymbolInfo const& info)
{
    return rounded_price(info.base_price * (1 + 0.04 * draw(info.symbol, 0x50c)));
}

struct Mark {
    SymbolInfo const* info { nullptr };
    Quote quote;
    double change { 0 };
    double change_percent { 0 };
    std::int64_t volume { 0 };
};

Mark mark(std::string const& symbol, PriceFeed const& feed)
{
    Mark out;
    out.info = find_symbol(symbol);
    out.quote = feed.quote(symbol).value_or(Quote {});
    if (!out.info)
        return out;
    double const before = previous_close(*out.info);
    out.change = out.quote.last - before;
    out.change_percent = before > 0 ? out.change / before * 100 : 0;
    // The session's volume so far: the feed's prints on a base drawn from the name.
    out.volume = out.quote.volume + static_cast<std::int64_t>(mix(name_hash(symbol)) % 5000 + 2000) * 100;
    return out;
}

// The stocks and funds the movers and gainers are chosen from: the named ones and the first
// generated ones.
std::vector<std::string> candidates()
{
    std::vector<std::string> symbols;
    for (auto const& info : universe()) {
        if (symbols.size() == 24)
            break;
        if (info.kind == "stock" || info.kind == "etf")
            symbols.push_back(info.symbol);
    }
    return symbols;
}

Json table(std::string const& title, Json headers, Json rows)
{
    return Json { { "table",
        { { "type", "table" }, { "title", title }, { "data", { { "headers", headers }, { "rows", rows } } } } } };
}

Json candles(std::string const& name, double last, std::vector<std::string> const& times)
{
    auto const count = static_cast<int>(times.size());
    auto const closes = closes_to(name, last, count + 1);
    Json points = Json::array();
    for (int i = 1; i <= count; ++i) {
        double const open = closes[static_cast<std::size_t>(i - 1)];
        double const close = closes[static_cast<std::size_t>(i)];
        auto const salt = static_cast<std::uint64_t>(i) * 7;
        double const high = std::max(open, close) * (1 + 0.004 * (1 + draw(name, salt)));
        double const low = std::min(open, close) * (1 - 0.004 * (1 + draw(name, salt + 1)));
        points.push_back(Json { { "time", times[static_cast<std::size_t>(i - 1)] }, { "open", open },
            { "high", rounded_price(high) }, { "low", rounded_price(low) }, { "close", close },
            { "volume", static_cast<std::int64_t>((draw(name, salt + 2) + 2) * 400000) } });
    }
    return points;
}

Json time_value_points(std::vector<std::string> const& times, std::vector<double> const& values)
{
    Json points = Json::array();
    for (std::size_t i = 0; i < times.size() && i < values.size(); ++i)
        points.push_back(Json { { "time", times[i] }, { "value", values[i] } });
    return points;
}

Json quote_rows(std::vector<std::string> const& symbols, PriceFeed const& feed)
{
    Json rows = Json::array();
    for (auto const& symbol : symbols) {
        auto const m = mark(symbol, feed);
        rows.push_back(Json::array({ symbol, price_text(m.quote.last), price_text(m.quote.bid), price_text(m.quote.ask),
            percent_text(m.change_percent), m.volume }));
    }
    return rows;
}

Json quote_table(std::vector<std::string> const& symbols, PriceFeed const& feed)
{
    return table(
        "Quotes", Json::array({ "Symbol", "Last", "Bid", "Ask", "Change", "Volume" }), quote_rows(symbols, feed));
}

Json kvxa_line(PriceFeed const& feed)
{
    auto const closes = closes_to("KVXA", mark("KVXA", feed).quote.last, sessions);
    return Json { { "type", "line" }, { "title", "KVXA" }, { "symbol", "KVXA" },
        { "data", time_value_points(session_dates(sessions), closes) } };
}

AssistantAnswer quote_answer(PriceFeed const& feed)
{
    auto const m = mark("KVXA", feed);
    return { { { "get_stock_quote", quote_table({ "KVXA" }, feed) },
                 { "get_historical_bars",
                     Json { { "type", "candlestick" }, { "title", "KVXA, daily" }, { "symbol", "KVXA" },
                         { "data", candles("KVXA", m.quote.last, session_dates(sessions)) } } } },
        "The sandbox lists its own symbols, so KVXA stands in for AAPL. It last traded at $" + price_text(m.quote.last)
            + ", " + percent_text(m.change_percent) + " on the day [S1].",
        {} };
}

AssistantAnswer movers_answer(PriceFeed const& feed)
{
    std::vector<Mark> marks;
    for (auto const& symbol : candidates())
        marks.push_back(mark(symbol, feed));
    std::stable_sort(marks.begin(), marks.end(),
        [](Mark const& a, Mark const& b) { return std::abs(a.change_percent) > std::abs(b.change_percent); });
    marks.resize(std::min<std::size_t>(marks.size(), 8));
    std::stable_sort(
        marks.begin(), marks.end(), [](Mark const& a, Mark const& b) { return a.change_percent > b.change_percent; });
    Json rows = Json::array();
    Json bars = Json::array();
    for (auto const& m : marks) {
        rows.push_back(Json::array({ m.info->symbol, price_text(m.quote.last), signed_price_text(m.change),
            percent_text(m.change_percent), m.volume }));
        bars.push_back(Json { { "symbol", m.info->symbol }, { "change", rounded(m.change_percent, 2) } });
    }
    return {
        { { "get_market_movers",
              table("Movers today", Json::array({ "Symbol", "Last", "Change", "Change %", "Volume" }), rows) },
            { "get_stocks_aggregates", Json { { "type", "bar" }, { "title", "Change today, %" }, { "data", bars } } } },
        "The biggest moves of the session so far, up and down [S1].", {}
    };
}

AssistantAnswer ownership_answer(PriceFeed const& feed)
{
    struct Holder {
        char const* name;
        std::int64_t shares;
    };
    static constexpr std::array<Holder, 5> holders { {
        { "Northwind Index Funds", 18'420'000 },
        { "Harbor Lane Capital", 11'075'500 },
        { "Granite Peak Advisors", 7'310'250 },
        { "Bluewater Pension Trust", 5'902'000 },
        { "Meridian Asset Management", 4'388'750 },
    } };
    constexpr double outstanding = 248'000'000;
    double const last = mark("KVXA", feed).quote.last;
    Json rows = Json::array();
    for (auto const& holder : holders)
        rows.push_back(Json::array(
            { holder.name, holder.shares, decimal_text(static_cast<double>(holder.shares) / outstanding * 100, 2) + "%",
                dollars_text(static_cast<double>(holder.shares) * last) }));
    Json const pie { { "type", "pie" }, { "title", "KVXA ownership" },
        { "data",
            Json::array({ Json { { "name", "Institutions" }, { "value", 61.4 } },
                Json { { "name", "Mutual funds" }, { "value", 18.2 } },
                Json { { "name", "Insiders" }, { "value", 4.1 } },
                Json { { "name", "Retail and other" }, { "value", 16.3 } } }) } };
    return { { { "get_institutional_holders",
                 table("KVXA largest holders", Json::array({ "Holder", "Shares", "% Out", "Value" }), rows) } },
        "The sandbox lists its own symbols, so KVXA stands in for TSLA. Institutions hold most of its shares "
        "[S1].\n\n```viz\n"
            + pie.dump() + "\n```\n\nIts largest holders:",
        {} };
}

AssistantAnswer index_answer(PriceFeed const& feed)
{
    std::vector<std::string> times;
    for (int half_hour = 0; half_hour < 13; ++half_hour) {
        char text[32];
        std::snprintf(text, sizeof text, "%02d:%02d", 9 + (half_hour + 1) / 2, half_hour % 2 == 0 ? 30 : 0);
        times.push_back(text);
    }
    Json rows = Json::array();
    for (auto const* symbol : { "$SPX", "$NDX", "$VIX" }) {
        auto const m = mark(symbol, feed);
        rows.push_back(Json::array(
            { symbol, price_text(m.quote.last), signed_price_text(m.change), percent_text(m.change_percent) }));
    }
    auto const spx = mark("$SPX", feed);
    return {
        { { "get_indices_snapshot", table("Indices", Json::array({ "Index", "Last", "Change", "Change %" }), rows) },
            { "get_indices_chart_bars",
                Json { { "type", "candlestick" }, { "title", "$SPX today, half-hourly" }, { "symbol", "$SPX" },
                    { "data", candles("$SPX today", spx.quote.last, times) } } } },
        "The broad market index stands at " + price_text(spx.quote.last) + ", " + percent_text(spx.change_percent)
            + " on the day [S1].",
        {}
    };
}

// Implied volatility in percent of a strike `moneyness` percent from the spot, `days` out.
double implied_volatility(double moneyness, int days, double skew)
{
    return rounded(28 + 0.02 * moneyness * moneyness - skew * moneyness + 6.0 / std::sqrt(days / 7.0 + 1), 2);
}

AssistantAnswer options_answer(PriceFeed const& feed)
{
    double const spot = mark("KVXA", feed).quote.last;
    double const middle = std::round(spot / 5) * 5;
    static constexpr std::array<int, 6> days { 7, 14, 30, 60, 90, 180 };
    Json strikes = Json::array();
    for (int i = -4; i <= 4; ++i)
        strikes.push_back(middle + 5 * i);
    Json expiries = Json::array();
    Json all = Json::array();
    Json calls = Json::array();
    Json puts = Json::array();
    for (int out : days) {
        expiries.push_back(date_after(out + 4));
        Json row = Json::array();
        Json call_row = Json::array();
        Json put_row = Json::array();
        for (auto const& strike : strikes) {
            double const moneyness = (strike.get<double>() / spot - 1) * 100;
            row.push_back(implied_volatility(moneyness, out, 0.3));
            call_row.push_back(implied_volatility(moneyness, out, 0.45));
            put_row.push_back(implied_volatility(moneyness, out, 0.15));
        }
        all.push_back(row);
        calls.push_back(call_row);
        puts.push_back(put_row);
    }
    Json rows = Json::array();
    for (int i = 0; i < 6; ++i) {
        bool const call = i % 2 == 0;
        double const strike = middle + 5 * (call ? i : -i);
        int const out = days[static_cast<std::size_t>(i % 4 + 1)];
        auto const expiry = date_after(out + 4);
        auto const volume = static_cast<std::int64_t>((draw("KVXA options", static_cast<std::uint64_t>(i)) + 2) * 4000);
        rows.push_back(Json::array({ "KVXA " + expiry + " " + decimal_text(strike, 0) + (call ? "C" : "P"),
            call ? "Call" : "Put", price_text(strike), expiry, volume, volume / 5 + 120,
            decimal_text(implied_volatility((strike / spot - 1) * 100, out, call ? 0.45 : 0.15), 2) + "%" }));
    }
    return { { { "get_unusual_options_activity",
                   table("KVXA unusual options activity",
                       Json::array({ "Contract", "Type", "Strike", "Expiry", "Volume", "Open Int", "IV" }), rows) },
                 { "get_volatility_surface",
                     Json { { "type", "3d_surface" }, { "title", "KVXA volatility surface" },
                         { "summary", { { "spot_price", rounded_price(spot) } } },
                         { "data",
                             { { "x", strikes }, { "y", Json(days) }, { "z", all }, { "zCalls", calls },
                                 { "zPuts", puts }, { "expiryDates", expiries } } } } } },
        "Calls near the money lead today's unusual volume in KVXA, well above their open interest [S1].", {} };
}

AssistantAnswer compare_answer(PriceFeed const& feed)
{
    auto const dates = session_dates(sessions);
    Json series = Json::array();
    Json rows = Json::array();
    for (auto const* symbol : { "BRKT", "TAPE" }) {
        auto const m = mark(symbol, feed);
        auto const closes = closes_to(symbol, m.quote.last, sessions);
        std::vector<double> changes;
        for (double close : closes)
            changes.push_back(rounded((close / closes.front() - 1) * 100, 2));
        series.push_back(Json { { "name", symbol }, { "data", time_value_points(dates, changes) } });
        rows.push_back(Json::array({ symbol, price_text(m.quote.last), percent_text(changes.back()),
            price_text(*std::max_element(closes.begin(), closes.end())),
            price_text(*std::min_element(closes.begin(), closes.end())) }));
    }
    return { { { "get_stock_comparison",
                   table("BRKT and TAPE over 20 sessions",
                       Json::array({ "Symbol", "Last", "20-day change", "20-day high", "20-day low" }), rows) },
                 { "get_historical_bars",
                     Json { { "type", "multi_line" }, { "title", "BRKT and TAPE, change since " + dates.front() },
                         { "series", series }, { "options", { { "yAxisLabel", "Change %" } } } } } },
        "How the two have moved against each other over the past four weeks [S1].", {} };
}

AssistantAnswer chart_answer(PriceFeed const& feed)
{
    auto const line = kvxa_line(feed);
    Json rows = Json::array();
    auto const& points = line["data"];
    for (std::size_t i = points.size() - 5; i < points.size(); ++i) {
        double const close = points[i]["value"].get<double>();
        double const before = points[i - 1]["value"].get<double>();
        rows.push_back(Json::array({ points[i]["time"], price_text(close), percent_text((close / before - 1) * 100) }));
    }
    return {
        { { "get_price_history", table("KVXA, last five sessions", Json::array({ "Date", "Close", "Change" }), rows) },
            { "get_historical_bars", line } },
        "KVXA's closes over the past four weeks [S1].", {}
    };
}

AssistantAnswer gainer_answer(PriceFeed const& feed)
{
    struct Gain {
        std::string symbol;
        double last;
        std::vector<double> closes;
        double percent;
    };
    std::vector<Gain> gains;
    for (auto const& symbol : candidates()) {
        double const last = mark(symbol, feed).quote.last;
        auto closes = closes_to(symbol, last, 6);
        double const percent = (closes.back() / closes.front() - 1) * 100;
        gains.push_back({ symbol, last, std::move(closes), percent });
    }
    std::stable_sort(gains.begin(), gains.end(), [](Gain const& a, Gain const& b) { return a.percent > b.percent; });
    gains.resize(std::min<std::size_t>(gains.size(), 5));
    Json rows = Json::array();
    for (auto const& gain : gains)
        rows.push_back(Json::array({ gain.symbol, price_text(gain.last), percent_text(gain.percent) }));
    auto const& top = gains.front();
    std::vector<double> const week(top.closes.begin() + 1, top.closes.end());
    return { { { "get_top_gainers", table("Top gainers this week", Json::array({ "Symbol", "Last", "Week" }), rows) },
                 { "get_historical_bars",
                     Json { { "type", "area" }, { "title", top.symbol + " this week" }, { "symbol", top.symbol },
                         { "data", time_value_points(session_dates(5), week) } } } },
        top.symbol + " gained the most this week, " + percent_text(top.percent) + " [S1].", {} };
}

struct Prompt {
    std::string text;
    std::function<AssistantAnswer(PriceFeed const&)> answer;
};

std::vector<Prompt> const& prompts()
{
    static std::vector<Prompt> const all {
        { "Get AAPL quote", quote_answer },
        { "Market movers today", movers_answer },
        { "Analyze TSLA ownership", ownership_answer },
        { "What's the S&P 500 doing?", index_answer },
        { "Show unusual options activity", options_answer },
        { "Compare BRKT and TAPE", compare_answer },
        { "Show me a chart of KVXA", chart_answer },
        { "Top gainer this week", gainer_answer },
    };
    return all;
}

std::string trimmed_lower(std::string const& text)
{
    auto const first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    auto const last = text.find_last_not_of(" \t\r\n");
    return ascii_lower(text.substr(first, last - first + 1));
}

} // namespace

std::string price_text(double price)
{
    return decimal_text(price, price_decimals(price));
}

std::string percent_text(double percent)
{
    auto const value = rounded(percent, 2);
    return (value >= 0 ? "+" : "") + decimal_text(value, 2) + "%";
}

std::vector<std::string> const& answered_prompts()
{
    static std::vector<std::string> const texts = [] {
        std::vector<std::string> out;
        for (auto const& prompt : prompts())
            out.push_back(prompt.text);
        return out;
    }();
    return texts;
}

AssistantAnswer assistant_answer(std::string const& question, PriceFeed const& feed)
{
    auto const wanted = trimmed_lower(question);
    auto const& all = prompts();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (ascii_lower(all[i].text) != wanted)
            continue;
        auto answer = all[i].answer(feed);
        answer.suggestions = { all[(i + 1) % all.size()].text, all[(i + 2) % all.size()].text };
        return answer;
    }
    AssistantAnswer answer;
    if (wanted.find("quote") != std::string::npos || wanted.find("table") != std::string::npos)
        answer.tools.push_back({ "get_stock_quote", quote_table({ "KVXA", "BRKT", "TAPE" }, feed) });
    if (wanted.find("chart") != std::string::npos)
        answer.tools.push_back({ "get_historical_bars", kvxa_line(feed) });
    answer.text = "Here is what I found about your question [S1].";
    answer.suggestions = { "Show me a chart of KVXA", "Compare BRKT and TAPE" };
    return answer;
}

} // namespace kovex::sandbox
