// The account details widget's figures, recomputed from the stores on every render.
#include <kovex/features/account_details/account_summary.h>

#include <kovex/core/market_time.h>
#include <kovex/core/new_york_time.h>
#include <kovex/kit/theme/theme_palette.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kovex::features {

namespace {

// Computes the widget's totals from the balance, the positions and the quotes, and picks the
// chart's series, colour and sizes. Figures are optionals throughout, so that "not known" stays
// apart from zero. The day change is settled before the account value, which is built on it. The
// sizing functions work on measured sizes and return a default while there is no measurement yet.
void add_present(std::optional<double>& sum, std::optional<double> value)
{
    // The sum stays empty until a first value is present. Adding 5, nothing and -5 to an empty sum
    // gives 0.0, whereas adding only empty values leaves it empty.
    if (value)
        sum = sum.value_or(0) + *value;
}

core::Quote const* quote_of(app::MarketStore const& market, std::string_view symbol)
{
    auto const* stored = app::find_symbol(market.quotes, symbol);
    // The pointer leads into the store's own entry and is not to be kept beyond a change of the
    // store. A symbol without a quote gives null.
    return stored ? &stored->quote : nullptr;
}

core::PnlInterval interval_of_slot(std::size_t slot)
{
    // The slot is also the index into `pnl.series`, so these cases must follow the order in which
    // the store keeps its series.
    switch (slot) {
    case 1: return core::PnlInterval::OneHour;
    case 2: return core::PnlInterval::OneDay;
    default: return core::PnlInterval::FifteenMinutes;
    }
}

} // namespace

AccountSummary account_summary(core::AccountBalance const& balance, app::PositionsStore const& positions,
    app::MarketStore const& market, std::optional<std::chrono::year_month_day> today)
{
    AccountSummary summary;
    auto const open = app::positions_sorted(positions);

    // With positions open the cost starts at zero, which gives the dereference in the loop a value
    // to add to. Without any it stays empty.
    if (!open.empty())
        summary.cost_of_positions = 0.0;
    for (auto const& position : open) {
        // A short position has a negative quantity and lowers the cost: an average of 2.50, a
        // quantity of -3 and a multiplier of 100 add -750. Positions without an average price add
        // nothing.
        if (position.average_price)
            *summary.cost_of_positions
                += *position.average_price * position.quantity * core::position_multiplier(position);
        add_present(summary.day_realized, position.today_realized_pnl);
        // At the held symbol's quote, as the positions table takes it.
        add_present(summary.open_pnl, core::position_live_open_pnl(position, quote_of(market, position.symbol)));
    }
    for (auto const& [symbol, position] : positions.closed)
        add_present(summary.day_realized, position.today_realized_pnl);

    // Without a received snapshot, after a failed load or without a date, the day change stays
    // empty instead of showing a partial sum.
    bool const day_change_known = positions.snapshot_received && !positions.load_failed && today;
    if (day_change_known) {
        std::optional<double> open_day;
        std::optional<double> marked;
        for (auto const& position : open) {
            add_present(open_day, core::position_day_pnl(position, quote_of(market, position.symbol), *today));
            add_present(marked, position.mtm_realized_pnl);
        }
        for (auto const& [symbol, position] : positions.closed)
            add_present(marked, position.mtm_realized_pnl);
        // One of the two parts is enough, the other then counting as zero. With neither, the day
        // change stays empty.
        if (open_day || marked)
            summary.day_change = open_day.value_or(0) + marked.value_or(0);
    }

    // The live value is the equity at the start of the day moved by the day change: 10,000 with a
    // change of 150 and 50 held back gives 10,200. When either input is unknown, the balance's own
    // total is taken as it stands.
    if (day_change_known && balance.sod_ttl_equity)
        summary.account_value
            = summary.day_change.value_or(0) + *balance.sod_ttl_equity + balance.held_back_funds.value_or(0);
    else
        summary.account_value = balance.total_equity;

    add_present(summary.cash_balance, balance.settled_funds);
    add_present(summary.cash_balance, balance.unsettled_funds);
    add_present(summary.cash_balance, balance.held_back_funds);
    return summary;
}

std::chrono::year_month_day account_today(core::Clock const& clock)
{
    if (auto const today = core::new_york_today(clock))
        return *today;
    // When no New York date can be had, the date of the clock's own time stands in, so callers
    // always get a date.
    return std::chrono::year_month_day { std::chrono::floor<std::chrono::days>(clock.now()) };
}

std::int64_t account_now(core::Clock const& clock)
{
    return core::unix_time_ms(clock) / 1000;
}

core::PnlChartSeries account_chart_series(app::PnlStore const& pnl, std::size_t range_index, std::int64_t now)
{
    // An index past the end takes the last range. `account_ranges` must not be empty, or the
    // subtraction would wrap around.
    auto const& range = account_ranges[std::min(range_index, account_ranges.size() - 1)];
    return core::pnl_chart_series(
        pnl.series[range.pnl_slot].points, interval_of_slot(range.pnl_slot), range.window_secs, now);
}

std::uint32_t chart_line_color(std::optional<double> day_change, gui::App& app)
{
    if (day_change && *day_change > 0)
        return kit::palette_role(&kit::ThemePalette::up, app);
    if (day_change && *day_change < 0)
        return kit::palette_role(&kit::ThemePalette::down, app);
    return kit::palette_role(&kit::ThemePalette::text_muted, app);
}

float header_value_font_px(HeaderMeasure measure, float unit_width)
{
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes.
    if (!(measure.width > 0) || !(measure.rem > 0) || !(unit_width > 0))
        return 24;
    // A width of 200, a unit width of 10 and a rem of 16 give 17.5, less 0.5 and floored 17. The
    // clamp then keeps the size from 16 to 24.
    double const fitted = std::floor(double(measure.width) * 14 / (double(unit_width) * measure.rem) - 0.5);
    return static_cast<float>(std::clamp(fitted, 16.0, 24.0));
}

float balance_chart_px(SummaryMeasure measure, float full, float least, float around)
{
    if (!(measure.shown > 0))
        return full;
    float const room = std::min(full, measure.shown - measure.card_rest - around);
    // A chart lower than `least` is given no height at all. With 130 px of room, a least of 80
    // returns 130 and a least of 140 returns 0.
    return room >= least ? room : 0;
}

} // namespace kovex::features
