// The market data of one symbol as the market store keeps it, its merge and the figures derived from it.
#pragma once

#include <kovex/core/black_scholes.h>
#include <kovex/core/clock.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

// Every field but `symbol` is optional: an update carries only the fields it knows.
struct Quote {
    std::string symbol;
    std::optional<double> last;
    std::optional<double> last_trade; // preferred over `last` as the price
    std::optional<double> regular_last; // regular session; preferred over `last` by the Last column
    std::optional<double> net_change;
    std::optional<double> bid;
    std::optional<double> ask;
    std::optional<double> bid_size;
    std::optional<double> ask_size;
    std::optional<double> open;
    std::optional<double> close;
    std::optional<double> high;
    std::optional<double> low;
    std::optional<double> volume;
    std::optional<double> mid_price;
    std::optional<double> spread;
    std::optional<double> dividend;
    std::optional<double> avg_volume;
    std::optional<double> market_cap;
    std::optional<double> pe;
    std::optional<double> shares_out;
    std::optional<double> high52;
    std::optional<double> low52;
    // Figures the market socket's decoder assigns; carried and merged, read by nothing here.
    std::array<std::optional<double>, 9> extra_figures {};
    std::optional<std::int64_t> trade_time; // milliseconds since 1970
    std::optional<std::int64_t> quote_time; // milliseconds since 1970
    std::optional<std::string> bid_exchange;
    std::optional<std::string> ask_exchange;
    std::optional<std::int8_t> tick;
    std::optional<bool> ssr; // short-sale restriction
    std::optional<std::int64_t> extra_time; // assigned by the market socket's decoder; milliseconds since 1970
};

// Every field present in `update` replaces the stored one; absent fields and `symbol` stay.
void merge_quote_fields(Quote& stored, Quote const& update);

// `last_trade` when present, else `last`.
std::optional<double> quote_price(Quote const& quote);

// The 52-week high and low widened by today's price, and the distance of the price from
// that high in percent (0 or negative).
std::optional<double> quote_high52(Quote const& quote);
std::optional<double> quote_low52(Quote const& quote);
std::optional<double> quote_pct_off_high(Quote const& quote);

struct OptionMetrics {
    double iv { 0 }; // implied volatility as a fraction: 0.25 for 25 %
    double delta { 0 };
    double gamma { 0 };
    double theta { 0 }; // per calendar day
    double vega { 0 }; // per volatility point
    double rho { 0 }; // per basis point
};

// The risk-free rate the option metrics price with.
inline constexpr double option_metrics_rate = 0.04079;

// Implied volatility and sensitivities of one contract expiring at 16:00 New York time on the
// date that `expiry` starts with ("%Y-%m-%d"). A supplied `iv` above 0 is used (above 5 it is
// read as a percentage); otherwise it is solved from `market_price`, the option's price.
// `dividend_yield` is the underlying's continuous yield (negative counts as 0). None when the
// contract has expired, an input is unusable or no volatility can be had.
std::optional<OptionMetrics> option_metrics(double underlying_price, double strike, OptionRight right,
    std::optional<double> iv, std::optional<double> market_price, std::string_view expiry, double dividend_yield,
    Clock const& clock);

// The text before the first "|" (all of it when there is none), trimmed.
std::string text_before_bar(std::string_view text);

} // namespace kovex::core
