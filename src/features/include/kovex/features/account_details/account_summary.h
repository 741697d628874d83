// The figures the account details widget derives from the stores on each render: the chart
// ranges, the account summary, the chart series of a range, the header's fitted font size and
// the chart's fitted height.
#pragma once

#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/pnl_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/core/accounts/balances.h>
#include <kovex/core/accounts/pnl.h>
#include <kovex/core/clock.h>

#include <gui/app.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kovex::features {

struct AccountRange {
    std::string_view label;
    std::size_t pnl_slot { 0 }; // 0 = 15m, 1 = 1h, 2 = 1d
    std::optional<std::int64_t> window_secs; // none: the whole series
};

// Indexed by the view's selected range.
inline constexpr std::array<AccountRange, 6> account_ranges { {
    { "1D", 0, 86400 },
    { "1W", 0, 604800 },
    { "1M", 1, 2592000 },
    { "3M", 2, 7776000 },
    { "1Y", 2, 31536000 },
    { "ALL", 2, std::nullopt },
} };

struct AccountSummary {
    std::optional<double> account_value;
    std::optional<double> day_change;
    std::optional<double> open_pnl;
    std::optional<double> day_realized;
    std::optional<double> cost_of_positions;
    std::optional<double> cash_balance;

    bool operator==(AccountSummary const&) const = default;
};

// Today's change needs the positions snapshot and `today` (the New York date); without either
// it is absent and the account value falls back to the balances' total equity.
AccountSummary account_summary(core::AccountBalance const& balance, app::PositionsStore const& positions,
    app::MarketStore const& market, std::optional<std::chrono::year_month_day> today);

// The New York date of the clock's time (the zone's rules, which agree with the market clock's).
std::chrono::year_month_day account_today(core::Clock const& clock);

// Whole Unix seconds, 0 while the clock stands before 1970.
std::int64_t account_now(core::Clock const& clock);

// The chart series of the range at `range_index` (clamped to the last range).
core::PnlChartSeries account_chart_series(app::PnlStore const& pnl, std::size_t range_index, std::int64_t now);

// The chart line follows today's change, whatever range it shows: up above 0, down below 0,
// muted otherwise.
std::uint32_t chart_line_color(std::optional<double> day_change, gui::App& app);

// What the header's measuring canvas last saw: its width and the window's rem size.
struct HeaderMeasure {
    float width { 0 };
    float rem { 0 };
};

// The header value's size in px, from 16 to 24, so that the value fits the measured width;
// `unit_width` is the value's shaped width at 100 px divided by 100. 24 before a measurement.
float header_value_font_px(HeaderMeasure measure, float unit_width);

// What the last frame measured of the widget: the height it shows and the summary card's
// height without the chart and the gap above it.
struct SummaryMeasure {
    float shown { 0 };
    float card_rest { 0 };
};

// The chart's height in px, so that the summary card and the padding around it fit the height
// shown: `full` where there is room, less where there is not, and 0 (the chart gives way whole)
// below `least`; `around` is the padding above and below the card and the gap above the chart.
// `full` before the first measurement.
float balance_chart_px(SummaryMeasure measure, float full, float least, float around);

} // namespace kovex::features
