// The assistant's scripted answers, a pure function of the question, the feed and the time: the
// daily candles and closes are the symbols' daily history, a day's candles run from its open to
// its last price within its high and low, and the options are the listed contracts priced by the
// option model, so a seed gives the same answers on a day.
#include "assistant_answers.h"

#include "daily_history.h"
#include "feed.h"
#include "mix.h"
#include "new_york_clock.h"
#include "option_quotes.h"
#include "universe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace kovex::sandbox {

namespace {

using namespace std::chrono;

// A change as signed text ("+1.25%").
std::string percent_text(double percent)
{
    // The sign is chosen after rounding, and decimal_text supplies the minus itself, so only the
    // plus is added here. Zero counts as a rise and reads "+0.00%".
    auto const value = round_decimal(percent, 2);
    return (value >= 0 ? "+" : "") + decimal_text(value, 2) + "%";
}

// A change of a price as signed text on that price's grid ("-0.36" at 44.00, "+0.0012" at 0.52).
std::string change_text(double change, double price)
{
    // The number of decimals follows the price and not the change, so a small move in a
    // high-priced symbol is shown on the same grid as its price column. The absolute value lets a
    // negative price pick the same grid.
    int const places = price_places(std::abs(price));
    auto const value = round_decimal(change, places);
    return (value >= 0 ? "+" : "") + decimal_text(value, places);
}

// "$3.45B", "$812.4M": an amount of dollars in the units a trader reads it in.
std::string dollars_text(double amount)
{
    // The thresholds are tested from the largest down, so the first match decides the unit. For
    // example, 18,420,000 shares at 44.00 are worth 810,480,000, which skips the billions and
    // reads "$810.5M".
    if (amount >= 1e9)
        return "$" + decimal_text(amount / 1e9, 2) + "B";
    if (amount >= 1e6)
        return "$" + decimal_text(amount / 1e6, 1) + "M";
    return "$" + decimal_text(amount, 0);
}

// A share of the draws of a name and a salt, from -1 to 1.
double draw(std::string const& name, std::uint64_t salt)
{
    // The remainder runs from 0 to 2000, so dividing by 1000 and taking off 1 gives steps of 0.001
    // from -1 to 1: a remainder of 1500 becomes 0.5. Nothing but the name and the salt enters the
    // result, so a caller that wants independent draws for one symbol must pass different salts.
    return static_cast<double>(mix(name_hash(name) ^ mix(salt)) % 2001) / 1000.0 - 1.0;
}

// The sessions a daily answer covers: four weeks.
constexpr int sessions = 20;

// A symbol's quote and its change since the previous close, as a watchlist computes it from the
// last price and the net change.
struct Mark {
    std::string symbol;
    Quote quote;
    // In the price's own units, while change_percent is already multiplied by 100: 1.25 there
    // means 1.25%.
    double change { 0 };
    double change_percent { 0 };
};

Mark mark(std::string const& symbol, PriceFeed const& feed)
{
    // A symbol the feed has no quote for gets a default Quote instead of an error, so the answers
    // can use the result without a check.
    Mark out { symbol, feed.quote(symbol).value_or(Quote {}), 0, 0 };
    out.change = out.quote.net_change;
    // The previous close is worked back from the last price: 44.00 with a net change of -0.36
    // gives 44.36, and the change is then -0.36 / 44.36, or -0.81%.
    double const previous = out.quote.last - out.quote.net_change;
    // A previous close of zero would divide by zero, so the change is reported as 0% there.
    out.change_percent = std::abs(previous) > 0 ? out.change / previous * 100 : 0;
    return out;
}

// The stocks and funds the movers and gainers are chosen from: the named ones and the first
// generated ones.
std::vector<std::string> candidates()
{
    std::vector<std::string> symbols;
    for (auto const& info : universe()) {
        // Only accepted symbols count towards the 24; other kinds are passed over without using up
        // a place. The order is that of universe(), which also settles ties in the stable sorts of
        // the movers and the gainers.
        if (symbols.size() == 24)
            break;
        if (info.kind == "stock" || info.kind == "etf")
            symbols.push_back(info.symbol);
    }
    return symbols;
}

Json table(std::string const& title, Json headers, Json rows)
{
    // Tables are wrapped in an outer "table" key, while the charts built in this file carry their
    // "type" at the top level. Cells are matched to headers by position alone, so a column added
    // to one must be added to the other at the same place.
    return Json { { "table",
        { { "type", "table" }, { "title", title }, { "data", { { "headers", headers }, { "rows", rows } } } } } };
}

Json daily_candles(std::vector<DailyBar> const& bars)
{
    // Starting from Json::array() makes an empty history come out as an empty list; a plain Json
    // would stay null.
    Json points = Json::array();
    for (auto const& bar : bars)
        points.push_back(Json { { "time", date_text(bar.date) }, { "open", bar.open }, { "high", bar.high },
            { "low", bar.low }, { "close", bar.close }, { "volume", bar.volume } });
    return points;
}

// The clock time of New York at an instant, to the minute ("09:30").
std::string clock_text(std::int64_t unix_seconds)
{
    // Adding the New York offset turns the instant into local seconds, so the remainder by a day
    // is the local time of day.
    auto const local = unix_seconds + new_york_offset_seconds(unix_seconds);
    // Adding a day between the two remainders keeps the result from going negative for instants
    // before 1970. For example, 34,200 seconds into the local day are 570 minutes, which print as
    // "09:30".
    auto const minutes = ((local % 86'400) + 86'400) % 86'400 / 60;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return text;
}

// The session so far as `count` half-hourly candles labelled by the New York clock time each
// starts at, the newest holding `now`: from the session's open to its last price, every price
// within its high and low, which one candle each reaches.
Json session_candles(std::string const& symbol, Quote const& quote, system_clock::time_point now, int count)
{
    constexpr std::int64_t half_hour = 1800;
    auto const seconds_now = duration_cast<seconds>(now.time_since_epoch()).count();
    // Rounds down to the start of the running half hour, so 10:47 gives 10:30. New York is a whole
    // number of hours from UTC, so half hours counted in Unix time are half hours on its clock
    // too.
    auto const newest = seconds_now - ((seconds_now % half_hour) + half_hour) % half_hour;
    // Rounding to the tick comes before the clamp, so rounding can't push a price past the day's
    // high or low. std::clamp needs quote.low to be no greater than quote.high.
    auto const within = [&](double price) { return std::clamp(round_to_tick(price), quote.low, quote.high); };
    double const range = quote.high - quote.low;
    // Picks a candle index from 0 to count - 1, so count must be above zero. Salts 11 and 12 leave
    // 3 and 4 when divided by 8, while the loop below uses salts that leave 0, 1 and 2, so these
    // picks never share a salt with a candle's prices.
    auto const count_draw = [&](std::uint64_t salt) {
        return static_cast<int>(mix(name_hash(symbol) ^ mix(salt)) % static_cast<std::uint64_t>(count));
    };
    int const at_high = count_draw(11);
    int const at_low = count_draw(12);
    Json points = Json::array();
    // Holds the open of the candle being built; the first one starts at the session's open.
    double open = quote.open;
    for (int i = 0; i < count; ++i) {
        auto const salt = static_cast<std::uint64_t>(i) * 8;
        double const along = static_cast<double>(i + 1) / count;
        // The last candle closes exactly on the last price. Earlier closes follow the straight
        // line from open to last, moved by up to 40% of the day's range either way: with 13
        // candles the first aims 1/13 of the way along.
        double const close = i + 1 == count
            ? quote.last
            : within(quote.open + (quote.last - quote.open) * along + range * 0.4 * draw(symbol, salt));
        // The factor 1 + draw lies between 0 and 2, so the high is set from 0 to 50% of the range
        // above the body and is not pulled below it. The low mirrors this with its own salt.
        double high = within(std::max(open, close) + range * 0.25 * (1 + draw(symbol, salt + 1)));
        double low = within(std::min(open, close) - range * 0.25 * (1 + draw(symbol, salt + 2)));
        // The drawn highs and lows may all fall short of the day's extremes, so one chosen candle
        // is set to the exact high and one to the exact low. Both picks may land on the same
        // candle.
        if (i == at_high)
            high = quote.high;
        if (i == at_low)
            low = quote.low;
        // Start times count back from the newest candle, which has i = count - 1. With 13 candles
        // at 15:40 the newest starts at 15:30 and the first six hours earlier, at 09:30.
        auto const start = newest - static_cast<std::int64_t>(count - 1 - i) * half_hour;
        points.push_back(Json { { "time", clock_text(start) }, { "open", open }, { "high", high }, { "low", low },
            { "close", close }, { "volume", static_cast<std::int64_t>(quote.volume / count / 100 * 100) } });
        // The next candle opens where this one closed, so the series has no gaps.
        open = close;
    }
    return points;
}

Json time_value_points(std::vector<DailyBar> const& bars)
{
    // Keeps the close alone, which is what the line and area charts plot.
    Json points = Json::array();
    for (auto const& bar : bars)
        points.push_back(Json { { "time", date_text(bar.date) }, { "value", bar.close } });
    return points;
}

Json quote_rows(std::vector<std::string> const& symbols, PriceFeed const& feed)
{
    Json rows = Json::array();
    for (auto const& symbol : symbols) {
        auto const m = mark(symbol, feed);
        // The cell order must match the headers in quote_table. Prices go in as formatted text,
        // the volume as it stands in the quote.
        rows.push_back(Json::array({ symbol, price_text(m.quote.last), price_text(m.quote.bid), price_text(m.quote.ask),
            percent_text(m.change_percent), m.quote.volume }));
    }
    return rows;
}

Json quote_table(std::vector<std::string> const& symbols, PriceFeed const& feed)
{
    return table(
        "Quotes", Json::array({ "Symbol", "Last", "Bid", "Ask", "Change", "Volume" }), quote_rows(symbols, feed));
}

Json kvxa_line(PriceFeed const& feed, sys_days today)
{
    // Shared by the chart answer and the fallback in assistant_answer, so both show the same
    // series for the same day.
    return Json { { "type", "line" }, { "title", "KVXA" }, { "symbol", "KVXA" },
        { "data", time_value_points(daily_bars(feed, "KVXA", today, sessions)) } };
}

AssistantAnswer quote_answer(PriceFeed const& feed, system_clock::time_point now)
{
    auto const m = mark("KVXA", feed);
    // The braces fill the tool results, the text and the suggestions in that order. The
    // suggestions stay empty here, as in the other scripted answers, because assistant_answer sets
    // them once it knows the prompt's position.
    return { { { "get_stock_quote", quote_table({ "KVXA" }, feed) },
                 { "get_historical_bars",
                     Json { { "type", "candlestick" }, { "title", "KVXA, daily" }, { "symbol", "KVXA" },
                         { "data", daily_candles(daily_bars(feed, "KVXA", new_york_day(now), sessions)) } } } },
        "The sandbox lists its own symbols, so KVXA stands in for AAPL. It last traded at $" + price_text(m.quote.last)
            + ", " + percent_text(m.change_percent) + " on the day [S1].",
        {} };
}

AssistantAnswer movers_answer(PriceFeed const& feed, system_clock::time_point)
{
    std::vector<Mark> marks;
    for (auto const& symbol : candidates())
        marks.push_back(mark(symbol, feed));
    // The first sort ranks by size of move in either direction, to pick the eight largest. The
    // second puts those in signed order: picks of -5, +3 and +1 become +3, +1, -5, so the text
    // below can take the highest from the front and the lowest from the back.
    std::stable_sort(marks.begin(), marks.end(),
        [](Mark const& a, Mark const& b) { return std::abs(a.change_percent) > std::abs(b.change_percent); });
    // The minimum keeps a shorter list at its own length; resizing straight to 8 would pad it with
    // empty marks. The text below still needs at least one mark.
    marks.resize(std::min<std::size_t>(marks.size(), 8));
    std::stable_sort(
        marks.begin(), marks.end(), [](Mark const& a, Mark const& b) { return a.change_percent > b.change_percent; });
    Json rows = Json::array();
    Json bars = Json::array();
    for (auto const& m : marks) {
        rows.push_back(Json::array({ m.symbol, price_text(m.quote.last), change_text(m.change, m.quote.last),
            percent_text(m.change_percent), m.quote.volume }));
        // The chart gets a number where the table gets text, rounded to the same two decimals so
        // that the two agree.
        bars.push_back(Json { { "symbol", m.symbol }, { "change", round_decimal(m.change_percent, 2) } });
    }
    return {
        { { "get_market_movers",
              table("Movers today", Json::array({ "Symbol", "Last", "Change", "Change %", "Volume" }), rows) },
            { "get_stocks_aggregates", Json { { "type", "bar" }, { "title", "Change today, %" }, { "data", bars } } } },
        "The biggest moves of the session so far, from " + marks.front().symbol + " at "
            + percent_text(marks.front().change_percent) + " to " + marks.back().symbol + " at "
            + percent_text(marks.back().change_percent) + " [S1].",
        {}
    };
}

AssistantAnswer ownership_answer(PriceFeed const& feed, system_clock::time_point)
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
    // The base of the "% Out" column: 18,420,000 of 248,000,000 shares is 7.43%.
    constexpr double outstanding = 248'000'000;
    // The last price is the only thing here taken from the feed, so the "Value" column moves with
    // the market while the share counts and percentages stay fixed.
    double const last = mark("KVXA", feed).quote.last;
    Json rows = Json::array();
    for (auto const& holder : holders)
        rows.push_back(Json::array(
            { holder.name, holder.shares, decimal_text(static_cast<double>(holder.shares) / outstanding * 100, 2) + "%",
                dollars_text(static_cast<double>(holder.shares) * last) }));
    // The four slices add up to 100, so a change to one needs a matching change in another.
    Json const pie { { "type", "pie" }, { "title", "KVXA ownership" },
        { "data",
            Json::array({ Json { { "name", "Institutions" }, { "value", 61.4 } },
                Json { { "name", "Mutual funds" }, { "value", 18.2 } },
                Json { { "name", "Insiders" }, { "value", 4.1 } },
                Json { { "name", "Retail and other" }, { "value", 16.3 } } }) } };
    // The pie isn't a tool result: it is written into the text as a fenced "viz" block holding its
    // JSON. The line breaks around the fences keep them on lines of their own, apart from the
    // sentences before and after.
    return { { { "get_institutional_holders",
                 table("KVXA largest holders", Json::array({ "Holder", "Shares", "% Out", "Value" }), rows) } },
        "The sandbox lists its own symbols, so KVXA stands in for TSLA. Institutions hold most of its shares "
        "[S1].\n\n```viz\n"
            + pie.dump() + "\n```\n\nIts largest holders:",
        {} };
}

AssistantAnswer index_answer(PriceFeed const& feed, system_clock::time_point now)
{
    Json rows = Json::array();
    for (auto const* symbol : { "$SPX", "$NDX", "$VIX" }) {
        auto const m = mark(symbol, feed);
        rows.push_back(Json::array({ symbol, price_text(m.quote.last), price_text(m.quote.open),
            change_text(m.change, m.quote.last), percent_text(m.change_percent) }));
    }
    auto const spx = mark("$SPX", feed);
    // Thirteen half hours make six and a half hours, the length of a regular New York session from
    // 09:30 to 16:00.
    return { { { "get_indices_snapshot",
                   table("Indices", Json::array({ "Index", "Last", "Open", "Change", "Change %" }), rows) },
                 { "get_indices_chart_bars",
                     Json { { "type", "candlestick" }, { "title", "$SPX today, half-hourly" }, { "symbol", "$SPX" },
                         { "data", session_candles("$SPX", spx.quote, now, 13) } } } },
        "The broad market index stands at " + price_text(spx.quote.last) + ", " + percent_text(spx.change_percent)
            + " on the day; it opened at " + price_text(spx.quote.open) + " [S1].",
        {} };
}

// A listed KVXA contract with its quote from the option model.
struct Listed {
    OptionContract contract;
    // The option quote nests a plain quote, so volume is read as quote.quote.volume, while open
    // interest and volatility sit one level up.
    OptionQuote quote;
};

std::optional<Listed> listed(
    std::uint32_t expiry, char right, double strike, PriceFeed const& feed, system_clock::time_point now)
{
    OptionContract const contract { "KVXA", expiry, right, strike };
    auto quote = option_quote(feed, padded_contract_symbol(contract), now);
    // An empty result means that the model gave no quote for this expiry, side and strike.
    // options_answer handles that case for calls and puts separately.
    if (!quote)
        return std::nullopt;
    return Listed { contract, *quote };
}

sys_days expiry_day(std::uint32_t expiry)
{
    // The expiry is a number whose digits read YYYYMMDD: dividing by 10000 leaves the year, the
    // middle two digits are the month and the last two the day.
    return sys_days { year_month_day {
        year { static_cast<int>(expiry / 10000) }, month { (expiry / 100) % 100 }, day { expiry % 100 } } };
}

AssistantAnswer options_answer(PriceFeed const& feed, system_clock::time_point now)
{
    auto const today = new_york_day(now);
    double const spot = mark("KVXA", feed).quote.last;
    double const step = strike_step(spot);
    // Snaps the price to the strike grid: with a spot of 44.30 and a step of 2.5, 17.72 steps
    // round to 18, which gives 45.00.
    double const middle = std::round(spot / step) * step;
    // The expiries still ahead, and the chain's strikes around the price.
    std::vector<std::uint32_t> expiries;
    for (auto const expiry : option_expiries()) {
        // A contract that expires today still counts as ahead.
        if (expiry_day(expiry) >= today)
            expiries.push_back(expiry);
    }
    Json strikes = Json::array();
    // Nine strikes, four on either side of the middle: a middle of 45 and a step of 2.5 give 35 to
    // 55. The list is also the surface's x axis, so the loop below reads its strikes back from it.
    for (int i = -4; i <= 4; ++i)
        strikes.push_back(middle + step * i);
    // The model's implied volatility in percent, by expiry and strike.
    Json days_out = Json::array();
    Json dates = Json::array();
    // The three grids have one row per expiry and one column per strike, in the order of days_out
    // and strikes. A row or cell left out would shift the values against their axes.
    Json all = Json::array();
    Json calls = Json::array();
    Json puts = Json::array();
    std::vector<Listed> active;
    for (std::size_t e = 0; e < expiries.size(); ++e) {
        auto const expiry = expiries[e];
        days_out.push_back((expiry_day(expiry) - today).count());
        dates.push_back(date_text(expiry_day(expiry)));
        Json row = Json::array();
        Json call_row = Json::array();
        Json put_row = Json::array();
        for (auto const& strike : strikes) {
            auto const call = listed(expiry, 'C', strike.get<double>(), feed, now);
            auto const put = listed(expiry, 'P', strike.get<double>(), feed, now);
            // A contract without a quote is entered as 0 so that the row keeps its full width.
            double const call_iv = call ? round_decimal(call->quote.volatility * 100, 2) : 0;
            double const put_iv = put ? round_decimal(put->quote.volatility * 100, 2) : 0;
            call_row.push_back(call_iv);
            put_row.push_back(put_iv);
            row.push_back(round_decimal((call_iv + put_iv) / 2, 2));
            // The contracts near the money of the four nearest expiries are the ones watched.
            bool const watched = e < 4 && std::abs(strike.get<double>() - middle) <= 2 * step;
            // Filters the watched contracts out of the same pass that fills the grids. Five
            // strikes, two sides and four expiries allow at most 40 of them, and those without a
            // quote are dropped.
            for (auto const& contract : { call, put }) {
                if (watched && contract)
                    active.push_back(*contract);
            }
        }
        all.push_back(row);
        calls.push_back(call_row);
        puts.push_back(put_row);
    }
    // The most traded against their open interest.
    auto const ratio = [](Listed const& c) {
        // An open interest of zero is raised to 1 to avoid dividing by zero, so 300 contracts
        // traded against none open rank with a ratio of 300.
        return static_cast<double>(c.quote.quote.volume)
            / static_cast<double>(std::max<std::int64_t>(c.quote.open_interest, 1));
    };
    std::stable_sort(
        active.begin(), active.end(), [&](Listed const& a, Listed const& b) { return ratio(a) > ratio(b); });
    active.resize(std::min<std::size_t>(active.size(), 6));
    Json rows = Json::array();
    for (auto const& c : active) {
        bool const call = c.contract.right == 'C';
        auto const expiry = date_text(expiry_day(c.contract.expiry));
        rows.push_back(Json::array({ "KVXA " + expiry + " " + decimal_text(c.contract.strike, 0) + c.contract.right,
            call ? "Call" : "Put", price_text(c.contract.strike), expiry, c.quote.quote.volume, c.quote.open_interest,
            decimal_text(c.quote.volatility * 100, 2) + "%" }));
    }
    std::string text = "KVXA has no listed contracts ahead [S1].";
    // The rows are built in the order of the sorted contracts, so rows[0] and active.front() are
    // the same contract. The check comes first because neither exists when the list is empty.
    if (!active.empty())
        text = rows[0][0].get<std::string>()
            + " leads KVXA's options activity today: " + std::to_string(active.front().quote.quote.volume)
            + " contracts against an open interest of " + std::to_string(active.front().quote.open_interest) + " [S1].";
    return { { { "get_unusual_options_activity",
                   table("KVXA unusual options activity",
                       Json::array({ "Contract", "Type", "Strike", "Expiry", "Volume", "Open Int", "IV" }), rows) },
                 { "get_volatility_surface",
                     Json { { "type", "3d_surface" }, { "title", "KVXA volatility surface" },
                         { "summary", { { "spot_price", spot } } },
                         { "data",
                             { { "x", strikes }, { "y", days_out }, { "z", all }, { "zCalls", calls },
                                 { "zPuts", puts }, { "expiryDates", dates } } } } } },
        text, {} };
}

AssistantAnswer compare_answer(PriceFeed const& feed, system_clock::time_point now)
{
    auto const today = new_york_day(now);
    Json series = Json::array();
    Json rows = Json::array();
    std::string since;
    std::vector<std::string> moves;
    for (auto const* symbol : { "BRKT", "TAPE" }) {
        // The close before the four weeks, then their sessions.
        auto const bars = daily_bars(feed, symbol, today, sessions + 1);
        // The first bar is the base that both the chart and the table measure from, and its date
        // goes into the chart's title.
        since = date_text(bars.front().date);
        // Closes are rebased to a percentage change, so two symbols at different prices share one
        // axis. The first point is 0, and a close of 51 on a base of 50 plots as 2.
        Json points = Json::array();
        for (auto const& bar : bars)
            points.push_back(Json { { "time", date_text(bar.date) },
                { "value", round_decimal((bar.close / bars.front().close - 1) * 100, 2) } });
        series.push_back(Json { { "name", symbol }, { "data", points } });
        // Starting at begin() + 1 leaves out the base bar, which lies before the 20 sessions that
        // the column names. The low below does the same.
        auto const high = std::max_element(
            bars.begin() + 1, bars.end(), [](DailyBar const& a, DailyBar const& b) { return a.high < b.high; });
        auto const low = std::min_element(
            bars.begin() + 1, bars.end(), [](DailyBar const& a, DailyBar const& b) { return a.low < b.low; });
        // Read back from the last plotted point, so the table, the text and the end of the line
        // show the same figure.
        auto const change = percent_text(points.back()["value"].get<double>());
        moves.push_back(std::string(symbol) + " " + change);
        rows.push_back(Json::array(
            { symbol, price_text(bars.back().close), change, price_text(high->high), price_text(low->low) }));
    }
    return { { { "get_stock_comparison",
                   table("BRKT and TAPE over 20 sessions",
                       Json::array({ "Symbol", "Last", "20-day change", "20-day high", "20-day low" }), rows) },
                 { "get_historical_bars",
                     Json { { "type", "multi_line" }, { "title", "BRKT and TAPE, change since " + since },
                         { "series", series }, { "options", { { "yAxisLabel", "Change %" } } } } } },
        "How the two have moved against each other over the past four weeks: " + moves[0] + ", " + moves[1] + " [S1].",
        {} };
}

AssistantAnswer chart_answer(PriceFeed const& feed, system_clock::time_point now)
{
    auto const today = new_york_day(now);
    auto const bars = daily_bars(feed, "KVXA", today, sessions);
    Json rows = Json::array();
    // Declared outside the loop because the text needs the value of the final pass, which is
    // today's change.
    std::string change;
    // Each change needs the close before it, so this relies on at least six bars. With 20 bars, i
    // runs from 15 to 19 and the first pass compares bar 15 with bar 14.
    for (std::size_t i = bars.size() - 5; i < bars.size(); ++i) {
        change = percent_text((bars[i].close / bars[i - 1].close - 1) * 100);
        rows.push_back(Json::array({ date_text(bars[i].date), price_text(bars[i].close), change }));
    }
    return {
        { { "get_price_history", table("KVXA, last five sessions", Json::array({ "Date", "Close", "Change" }), rows) },
            { "get_historical_bars", kvxa_line(feed, today) } },
        "KVXA's closes over the past four weeks; today it trades at " + price_text(bars.back().close) + ", " + change
            + " [S1].",
        {}
    };
}

AssistantAnswer gainer_answer(PriceFeed const& feed, system_clock::time_point now)
{
    auto const today = new_york_day(now);
    // The ISO encoding runs from 1 for Monday to 7 for Sunday, so a Wednesday steps back two days
    // and a Sunday six.
    auto const monday = today - days { static_cast<int>(weekday { today }.iso_encoding()) - 1 };
    struct Gain {
        std::string symbol;
        // The close before the week, then the week's sessions.
        std::vector<DailyBar> week;
        double percent;
    };
    std::vector<Gain> gains;
    for (auto const& symbol : candidates()) {
        // Monday to Sunday is seven days at most, so eight daily bars ending today include one
        // from before Monday. That bar is what makes first - 1 valid below.
        auto bars = daily_bars(feed, symbol, today, 8);
        auto const first
            = std::find_if(bars.begin(), bars.end(), [&](DailyBar const& bar) { return bar.date >= monday; });
        // Begins one bar before the week, so the gain is measured from the previous close. If no
        // bar falls in this week, the search ends at bars.end() and the copy holds only the latest
        // bar, a gain of 0.
        std::vector<DailyBar> week(first - 1, bars.end());
        double const percent = (week.back().close / week.front().close - 1) * 100;
        // The bars are moved into the list, so the percentage has to be worked out before this
        // line.
        gains.push_back({ symbol, std::move(week), percent });
    }
    std::stable_sort(gains.begin(), gains.end(), [](Gain const& a, Gain const& b) { return a.percent > b.percent; });
    gains.resize(std::min<std::size_t>(gains.size(), 5));
    Json rows = Json::array();
    for (auto const& gain : gains)
        rows.push_back(Json::array({ gain.symbol, price_text(gain.week.back().close), percent_text(gain.percent) }));
    // A reference into gains, so the list must not be resized or reordered from here on.
    auto const& top = gains.front();
    // The list is sorted from best to worst, so a negative first entry means that no candidate
    // rose. An unchanged one still counts as a gain.
    auto const text = top.percent >= 0
        ? top.symbol + " gained the most this week, " + percent_text(top.percent) + " [S1]."
        : "Nothing gained this week; " + top.symbol + " fell the least, " + percent_text(top.percent) + " [S1].";
    return { { { "get_top_gainers", table("Top gainers this week", Json::array({ "Symbol", "Last", "Week" }), rows) },
                 { "get_historical_bars",
                     Json { { "type", "area" }, { "title", top.symbol + " this week" }, { "symbol", top.symbol },
                         { "data", time_value_points(top.week) } } } },
        text, {} };
}

struct Prompt {
    // Serves both as the question to match, compared without regard to case, and as the suggestion
    // shown for other prompts.
    std::string text;
    // One signature for all the answers lets the table hold them side by side; those that don't
    // depend on the time leave that parameter unnamed.
    std::function<AssistantAnswer(PriceFeed const&, system_clock::time_point)> answer;
};

std::vector<Prompt> const& prompts()
{
    // Built once, on first use. The order matters, because assistant_answer suggests the two
    // prompts that follow the one asked, and the text must stay in step with the suggestions
    // spelled out in its fallback.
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
    // Blank text has no first character to keep, so it returns early; the substr below would throw
    // on that position.
    if (first == std::string::npos)
        return {};
    auto const last = text.find_last_not_of(" \t\r\n");
    return ascii_lower(text.substr(first, last - first + 1));
}

} // namespace

AssistantAnswer assistant_answer(std::string const& question, PriceFeed const& feed, system_clock::time_point now)
{
    auto const wanted = trimmed_lower(question);
    auto const& all = prompts();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The whole question must equal the prompt apart from case and outer white space. " get
        // aapl QUOTE " matches, while the same words with a question mark go to the fallback.
        if (ascii_lower(all[i].text) != wanted)
            continue;
        auto answer = all[i].answer(feed, now);
        // The remainder wraps round the end of the list: after the last of the eight prompts,
        // index 7, come 0 and 1.
        answer.suggestions = { all[(i + 1) % all.size()].text, all[(i + 2) % all.size()].text };
        return answer;
    }
    AssistantAnswer answer;
    // The fallback looks for words anywhere in the question, and the two checks are independent:
    // one that mentions both a table and a chart gets both results, and one with none of the words
    // gets text alone.
    if (wanted.find("quote") != std::string::npos || wanted.find("table") != std::string::npos)
        answer.tools.push_back({ "get_stock_quote", quote_table({ "KVXA", "BRKT", "TAPE" }, feed) });
    if (wanted.find("chart") != std::string::npos)
        answer.tools.push_back({ "get_historical_bars", kvxa_line(feed, new_york_day(now)) });
    answer.text = "Here is what I found about your question [S1].";
    // Both texts are entries of prompts(), so sending either back reaches a scripted answer and
    // not this fallback again.
    answer.suggestions = { "Show me a chart of KVXA", "Compare BRKT and TAPE" };
    return answer;
}

} // namespace kovex::sandbox
