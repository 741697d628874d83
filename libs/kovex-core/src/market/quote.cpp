// Quote merge, the 52-week price figures and the option metrics of one contract.
#include <kovex/core/market/quote.h>

#include <kovex/core/new_york_time.h>
#include <kovex/core/text.h>

#include <date/date.h>

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace kovex::core {

namespace {

// Merges partial quote updates into a stored quote, and derives price figures and option metrics
// from what is there. A field missing from an update keeps its stored value, so merging can
// replace a value but not clear it. The 52-week figures take their price from quote_price and
// widen the stored range when that price lies outside it. option_metrics turns expiry and
// volatility into the inputs of a European option model. Results that cannot be worked out come
// back as an empty optional.
template<typename T>
void take(std::optional<T>& stored, std::optional<T> const& update)
{
    if (update)
        stored = update;
}

// A NaN price counts as no price in the 52-week figures.
std::optional<double> usable_price(Quote const& quote)
{
    auto const price = quote_price(quote);
    if (!price || std::isnan(*price))
        return std::nullopt;
    return price;
}

std::optional<std::chrono::year_month_day> read_expiry_date(std::string_view expiry)
{
    // A cut inside a multi-byte character would leave half a character; such a text is read
    // whole, and then fails unless it is a date.
    if (expiry.size() > 10 && is_char_boundary(expiry, 10))
        expiry = expiry.substr(0, 10);
    std::istringstream stream { std::string(expiry) };
    stream.imbue(std::locale::classic());
    date::year_month_day date {};
    date::from_stream(stream, "%Y-%m-%d", date);
    // Text left over after the date makes the read fail, so a longer expiry is accepted only
    // through the cut to ten characters above.
    if (stream.fail() || stream.peek() != std::istringstream::traits_type::eof())
        return std::nullopt;
    return std::chrono::year_month_day { std::chrono::year { static_cast<int>(date.year()) },
        std::chrono::month { static_cast<unsigned>(date.month()) },
        std::chrono::day { static_cast<unsigned>(date.day()) } };
}

} // namespace

void merge_quote_fields(Quote& stored, Quote const& update)
{
    take(stored.last, update.last);
    take(stored.last_trade, update.last_trade);
    take(stored.regular_last, update.regular_last);
    take(stored.net_change, update.net_change);
    take(stored.bid, update.bid);
    take(stored.ask, update.ask);
    take(stored.bid_size, update.bid_size);
    take(stored.ask_size, update.ask_size);
    take(stored.open, update.open);
    take(stored.close, update.close);
    take(stored.high, update.high);
    take(stored.low, update.low);
    take(stored.volume, update.volume);
    take(stored.mid_price, update.mid_price);
    take(stored.spread, update.spread);
    take(stored.dividend, update.dividend);
    take(stored.avg_volume, update.avg_volume);
    take(stored.market_cap, update.market_cap);
    take(stored.pe, update.pe);
    take(stored.shares_out, update.shares_out);
    take(stored.high52, update.high52);
    take(stored.low52, update.low52);
    for (std::size_t i = 0; i < stored.extra_figures.size(); ++i)
        take(stored.extra_figures[i], update.extra_figures[i]);
    take(stored.trade_time, update.trade_time);
    take(stored.quote_time, update.quote_time);
    take(stored.bid_exchange, update.bid_exchange);
    take(stored.ask_exchange, update.ask_exchange);
    take(stored.tick, update.tick);
    take(stored.ssr, update.ssr);
    take(stored.extra_time, update.extra_time);
}

std::optional<double> quote_price(Quote const& quote)
{
    // The last trade wins over last whenever it is present, even if it is zero or NaN; callers
    // filter such values themselves.
    return quote.last_trade ? quote.last_trade : quote.last;
}

std::optional<double> quote_high52(Quote const& quote)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!quote.high52 || !(*quote.high52 > 0))
        return std::nullopt;
    // The stored high can lag behind the market: with a high of 100 and a price of 105 the result
    // is 105.
    if (auto const price = usable_price(quote))
        return std::max(*quote.high52, *price);
    return quote.high52;
}

std::optional<double> quote_low52(Quote const& quote)
{
    if (!quote.low52 || !(*quote.low52 > 0))
        return std::nullopt;
    // Requiring a price above zero also drops NaN. A zero price would otherwise become the 52-week
    // low.
    if (auto const price = quote_price(quote); price && *price > 0)
        return std::min(*quote.low52, *price);
    return quote.low52;
}

std::optional<double> quote_pct_off_high(Quote const& quote)
{
    auto const price = usable_price(quote);
    if (!price || !quote.high52 || !(*quote.high52 > 0))
        return std::nullopt;
    // Raising the high to the price first keeps the result from going above zero. A price of 90
    // under a high of 120 gives -25, and a price of 130 gives 0.
    double const high = std::max(*quote.high52, *price);
    double const pct = (*price - high) / high * 100.0;
    // An infinite high or price would give NaN here.
    if (!std::isfinite(pct))
        return std::nullopt;
    return pct;
}

std::optional<OptionMetrics> option_metrics(double underlying_price, double strike, OptionRight right,
    std::optional<double> iv, std::optional<double> market_price, std::string_view expiry, double dividend_yield,
    Clock const& clock)
{
    if (!(underlying_price > 0) || !(strike > 0))
        return std::nullopt;

    auto const expiry_date = read_expiry_date(expiry);
    if (!expiry_date)
        return std::nullopt;
    auto const expiry_instant = new_york_close(*expiry_date);
    if (!expiry_instant)
        return std::nullopt;
    auto const seconds_left = std::chrono::duration_cast<std::chrono::seconds>(*expiry_instant - clock.now()).count();
    // From the New York close on the expiry date onwards there is no time value left to model, and
    // the formulas need a positive time.
    if (seconds_left <= 0)
        return std::nullopt;
    double const days_left = static_cast<double>(seconds_left) / 86400.0;

    EuropeanOption option;
    option.right = right;
    option.spot = underlying_price;
    option.strike = strike;
    // Time runs in calendar days, fractions included: 73 days left are 0.2 years.
    option.years = days_left / 365.0;
    option.rate = option_metrics_rate;
    option.dividend_yield = dividend_yield < 0 ? 0.0 : dividend_yield;

    std::optional<double> volatility;
    // A volatility above 5 is read as a percentage, so 25 becomes 0.25, while 0.25 and 5 itself
    // are taken as they are. The market price is used only when no positive volatility was given.
    if (iv && *iv > 0)
        volatility = *iv > 5 ? *iv / 100.0 : *iv;
    else if (market_price && *market_price > 0)
        volatility = implied_volatility(option, *market_price, 5, 1.0); // five Newton steps, halvings besides
    // Stops a NaN, infinite or zero volatility, whichever way it was obtained, before it reaches
    // the Greeks.
    if (!volatility || !std::isfinite(*volatility) || !(*volatility > 0))
        return std::nullopt;
    option.volatility = *volatility;

    auto const delta = option_delta(option);
    // Delta decides whether there are metrics at all; any other Greek that cannot be computed is
    // reported as 0.
    if (!delta)
        return std::nullopt;
    OptionMetrics metrics;
    metrics.iv = *volatility;
    metrics.delta = *delta;
    metrics.gamma = option_gamma(option).value_or(0.0);
    metrics.theta = option_theta(option).value_or(0.0);
    metrics.vega = option_vega(option).value_or(0.0);
    metrics.rho = option_rho(option).value_or(0.0);
    return metrics;
}

std::string text_before_bar(std::string_view text)
{
    auto const bar = text.find('|');
    // Without a bar, find returns npos and the whole text is kept, trimmed. "AAPL | Apple" gives
    // "AAPL".
    return std::string(trim(text.substr(0, bar)));
}

} // namespace kovex::core
