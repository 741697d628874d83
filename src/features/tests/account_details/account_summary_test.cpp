// The account details figures: the account value and today's change from the stores, the
// position sums, the card rows and badge texts, the chart series of a range, the header's
// fitted size, and New York dates that agree with the market clock.
#include <kovex/features/account_details/account_rows.h>
#include <kovex/features/account_details/account_summary.h>
#include <kovex/features/account_details/dollars_text.h>

#include "../shared/number_texts.h"

#include <kovex/core/market_time.h>
#include <kovex/core/new_york_time.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using namespace std::chrono;
using ::testing::ElementsAre;
using ::testing::Field;

// A fixed date passed to the summaries as today, so their results do not depend on the day the
// tests run.
constexpr year_month_day monday { year { 2024 } / March / 4 };

// The positions' opening times are not read here.
core::ManualClock const positions_clock;

// Leaves the other fields at their defaults, so a test sets just the figures it is about.
core::PositionRecord position(std::string symbol, double quantity)
{
    core::PositionRecord record;
    record.symbol = std::move(symbol);
    record.quantity = quantity;
    return record;
}

// Builds the store as it stands after a successful load. Both maps are keyed by symbol, so a
// symbol repeated within one list keeps its last record, while the same symbol may stand in the
// open and the closed list at once.
app::PositionsStore loaded_positions(
    std::vector<core::PositionRecord> open, std::vector<core::PositionRecord> closed = {})
{
    auto store = app::new_positions_store(positions_clock);
    // Without this flag the summary gives no change for the day and falls back to the total
    // equity, which would empty the day change in the tests below.
    store.snapshot_received = true;
    for (auto& record : open)
        store.positions[record.symbol] = record;
    for (auto& record : closed)
        store.closed[record.symbol] = record;
    return store;
}

// Turns New York wall time into epoch seconds, the unit of the chart samples. 09:30 on 8 March
// 2024 is 14:30 UTC, as standard time is five hours behind.
std::int64_t new_york_seconds(year_month_day date, int hour, int minute = 0)
{
    auto const instant
        = core::new_york_instant(core::NewYorkMs { local_days { date } + hours { hour } + minutes { minute } });
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so does not compile in
    // a function that returns one.
    EXPECT_TRUE(instant.has_value());
    return duration_cast<seconds>(instant->time_since_epoch()).count();
}

// Start of day, change and held funds add up to 100000 - 250 + 500 = 100250. The total equity of
// 99000 differs from that sum, so each expected value also tells which of the two sources was
// used.
TEST(AccountSummary, TheAccountValueAddsTodaysChangeAndHeldFundsToTheStartOfDayOnlyWhenPositionsLoaded)
{
    struct Case {
        char const* name;
        std::optional<double> sod;
        std::optional<double> held;
        std::optional<double> marked; // the one position's realised mark-to-market figure
        bool snapshot;
        bool load_failed;
        std::optional<double> total;
        std::optional<double> value;
        std::optional<double> change;
    };
    // A missing held or day figure counts as nothing in the sum, but the change itself then stays
    // empty instead of turning into zero. A missing start of day switches the value to the total
    // equity and leaves the change at -250. Before the snapshot or after a failed load both are
    // affected: the value is the total equity although a start of day is present, and the change
    // is empty although the position carries one.
    for (auto const& c : std::array<Case, 6> { {
             { "sod, held and change", 100000, 500, -250, true, false, 99000, 100250, -250 },
             { "sod without any day figure", 100000, std::nullopt, std::nullopt, true, false, 99000, 100000,
                 std::nullopt },
             { "no sod: total equity", std::nullopt, 500, -250, true, false, 99000, 99000, -250 },
             { "before the snapshot", 100000, 500, -250, false, false, 99000, 99000, std::nullopt },
             { "after a failed load", 100000, 500, -250, true, true, 99000, 99000, std::nullopt },
             { "no sod, no total", std::nullopt, std::nullopt, std::nullopt, true, false, std::nullopt, std::nullopt,
                 std::nullopt },
         } }) {
        core::AccountBalance balance;
        balance.sod_ttl_equity = c.sod;
        balance.held_back_funds = c.held;
        balance.total_equity = c.total;
        // The market store passed below has no quotes, so the realised mark-to-market figure is
        // the one source of this position's change.
        auto held = position("AAPL", 10);
        held.mtm_realized_pnl = c.marked;
        auto store = loaded_positions({ held });
        // Overrides what the helper set. The fifth case has both flags on: a failed load counts
        // even where a snapshot has arrived.
        store.snapshot_received = c.snapshot;
        store.load_failed = c.load_failed;

        auto const summary = account_summary(balance, store, app::new_market_store(), monday);
        // Comparing optionals also tells an empty figure from a zero one.
        EXPECT_EQ(summary.account_value, c.value) << c.name;
        EXPECT_EQ(summary.day_change, c.change) << c.name;
    }
}

TEST(AccountSummary, PositionSumsCountOptionsAHundredfoldAndClosedPositionsOnlyForTheDay)
{
    // Adds 10 * 50 = 500 to the cost, 12 to the open P&L and 3 to the day's realised figure.
    auto stock = position("AAPL", 10);
    stock.average_price = 50;
    stock.unrealized_pl = 12;
    stock.today_realized_pnl = 3;
    // Same quantity and average price as the stock, so the contract size of 100 is the whole
    // difference: 10 * 50 * 100 = 50000.
    auto option = position("AAPL240315C00100000", 10);
    option.is_option = true;
    option.average_price = 50;
    auto unpriced = position("MSFT", 4); // no average price: not in the cost
    unpriced.unrealized_pl = -2;
    // Its unrealised 1000 would turn the open P&L of 10 into 1010 if closed positions counted
    // there. Its day figures, 40 and 7, do count.
    auto closed = position("TSLA", 0);
    closed.average_price = 900;
    closed.unrealized_pl = 1000;
    closed.today_realized_pnl = 40;
    closed.mtm_realized_pnl = 7;

    auto const summary = account_summary(core::AccountBalance {},
        loaded_positions({ stock, option, unpriced }, { closed }), app::new_market_store(), monday);
    // The open P&L is 12 - 2 = 10, from the stock and the unpriced position, which is missing from
    // the cost alone. The realised figure is 3 + 40 = 43, open and closed together. The change is
    // the closed position's 7, since no open one has a day figure or a quote.
    EXPECT_EQ(summary.cost_of_positions, 500.0 + 50000.0);
    EXPECT_EQ(summary.open_pnl, 10.0);
    EXPECT_EQ(summary.day_realized, 43.0);
    EXPECT_EQ(summary.day_change, 7.0);

    // Loaded but without positions, the sums are empty and not zero, which lets the rows tell
    // "nothing to add" from a real 0.00.
    auto const empty = account_summary(core::AccountBalance {}, loaded_positions({}), app::new_market_store(), monday);
    EXPECT_EQ(empty.cost_of_positions, std::nullopt);
    EXPECT_EQ(empty.open_pnl, std::nullopt);
    EXPECT_EQ(empty.day_realized, std::nullopt);
}

TEST(AccountSummary, TodaysChangeAndOpenPnlUseTheQuoteOfAHeldSymbolAndTheServersFiguresWithoutOne)
{
    auto quoted = position("AAPL", 10);
    quoted.daily_pl = 999; // replaced by the quote's figure
    quoted.average_price = 95;
    quoted.unrealized_pl = 999; // replaced by the figure at the quote's price
    // No quote is stored for this symbol, so the server's 4 and 3 go into the sums as they are.
    auto unquoted = position("MSFT", 5);
    unquoted.daily_pl = 4;
    unquoted.average_price = 20;
    unquoted.unrealized_pl = 3;
    // Quotes are looked up by symbol, and AAPL alone gets one. The last trade against the close
    // gives the day's change, and the last trade against the average price gives the open P&L.
    auto market = app::new_market_store();
    core::Quote quote;
    quote.symbol = "AAPL";
    quote.last_trade = 101;
    quote.close = 100;
    market.quotes["AAPL"].quote = quote;

    auto const summary
        = account_summary(core::AccountBalance {}, loaded_positions({ quoted, unquoted }), market, monday);
    // (101 - 100) * 10 = 10 for the quoted position plus 4 for the other. Had the server's 999
    // been added or kept, neither this sum nor the open P&L of 60 + 3 = 63 would come out.
    EXPECT_EQ(summary.day_change, 10.0 + 4.0);
    EXPECT_EQ(summary.open_pnl, (101.0 - 95.0) * 10 + 3.0);
}

TEST(AccountSummary, TheCashBalanceSumsThePresentFunds)
{
    // With neither fund present the balance is empty, not zero. With both it is 1000 + 200 = 1200.
    core::AccountBalance balance;
    EXPECT_EQ(
        account_summary(balance, loaded_positions({}), app::new_market_store(), monday).cash_balance, std::nullopt);
    balance.settled_funds = 1000;
    balance.held_back_funds = 200;
    EXPECT_EQ(account_summary(balance, loaded_positions({}), app::new_market_store(), monday).cash_balance, 1200.0);
}

TEST(AccountRows, ShowPresentFiguresAndDashesForTheAlwaysShownRows)
{
    core::AccountBalance balance;
    balance.total_equity = -1234.56;
    // The positions store is left unloaded, so the account value comes from the total equity.
    auto const summary
        = account_summary(balance, app::new_positions_store(positions_clock), app::new_market_store(), monday);

    EXPECT_EQ(format_optional_dollars(summary.account_value), "-$1,234.56");
    // The account number, cash and settled funds are absent here, and their rows are dropped. The
    // value row stays neutral even for a negative figure and has no dollar sign, unlike the header
    // text above.
    EXPECT_THAT(overview_rows(balance, summary),
        ElementsAre(DetailRowText { "Account Value", "-1,234.56", DetailTone::Neutral }));
    // The four trading rows are kept when they have no figure and show a dash, so the card keeps
    // its shape.
    EXPECT_THAT(trading_pnl_rows(summary),
        ElementsAre(Field(&DetailRowText::value, "\u2014"), Field(&DetailRowText::value, "\u2014"),
            Field(&DetailRowText::value, "\u2014"), Field(&DetailRowText::value, "\u2014")));
    // Margin rows have no such dashes: each needs a figure, and without one the list is empty.
    EXPECT_TRUE(margin_rows(balance).empty());

    balance.account_number = "ACC-1";
    balance.settled_funds = 1000;
    balance.stock_buying_power = 2500.5;
    // Zero is a present figure: the row below reads "0.00" and is not dropped.
    balance.sma = 0;
    std::vector<std::string> labels;
    // The cash balance is held in the summary, so it has to be built again after the funds are
    // set; the earlier summary has none. Settled funds alone are enough for a cash row.
    auto const funded
        = account_summary(balance, app::new_positions_store(positions_clock), app::new_market_store(), monday);
    for (auto const& row : overview_rows(balance, funded))
        labels.push_back(row.label);
    EXPECT_THAT(labels, ElementsAre("Account Number", "Account Value", "Cash Balance", "Settled Funds"));
    EXPECT_THAT(margin_rows(balance),
        ElementsAre(DetailRowText { "Stock Buying Power", "2,500.50", DetailTone::Neutral },
            DetailRowText { "SMA", "0.00", DetailTone::Neutral }));
}

// A P&L row has its sign written out, with a plus for zero too, but zero keeps the neutral tone.
// The cost is an amount and not a gain, so it has neither a plus nor a tone.
TEST(AccountRows, TradingRowsAreSignedAndTonedBySign)
{
    AccountSummary summary;
    summary.open_pnl = 12.5;
    summary.day_change = 0;
    summary.day_realized = -3;
    summary.cost_of_positions = 1234567.5;
    EXPECT_THAT(trading_pnl_rows(summary),
        ElementsAre(DetailRowText { "Open P&L", "+12.50", DetailTone::Up },
            DetailRowText { "Day Total P&L", "+0.00", DetailTone::Neutral },
            DetailRowText { "Day Realized P&L", "-3.00", DetailTone::Down },
            DetailRowText { "Cost of Positions", "1,234,567.50", DetailTone::Neutral }));
}

// The arrow carries the direction, so the minus is dropped: -3 reads as a down arrow and $3.00.
// Zero has no direction and gets no arrow.
TEST(AccountRows, TheChangeBadgeShowsAnArrowAndTheMagnitude)
{
    struct Case {
        double change;
        std::string text;
        kit::Tone tone;
    };
    for (auto const& c : std::array<Case, 3> { {
             { 12.5, "\u25B2 $12.50", kit::Tone::Positive },
             { -3, "\u25BC $3.00", kit::Tone::Negative },
             { 0, "$0.00", kit::Tone::Neutral },
         } }) {
        EXPECT_EQ(change_badge_text(c.change), c.text) << c.change;
        EXPECT_EQ(change_badge_tone(c.change), c.tone) << c.change;
    }
}

TEST(DollarsText, PutsTheSignBeforeTheCurrencySign)
{
    struct Case {
        std::optional<double> value;
        std::string text;
    };
    // The sign follows the rounded amount: -1e-7 rounds to zero cents and must not read "-$0.00".
    // NaN is treated like an absent value and gives the dash.
    for (auto const& c : std::array<Case, 7> { {
             { 1234.56, "$1,234.56" },
             { -1234.56, "-$1,234.56" },
             { -5, "-$5.00" },
             { 0, "$0.00" },
             { -1e-7, "$0.00" },
             { std::nan(""), "\u2014" },
             { std::nullopt, "\u2014" },
         } })
        EXPECT_EQ(format_optional_dollars(c.value), c.text) << c.text;
}

// Puts one awkward number into every listed field at a time and checks each text made from it. A
// figure added to either struct is covered only once its member is added to the lists here.
TEST(AccountRows, EveryFigureOfAwkwardNumbersIsAWellFormedText)
{
    for (double const value : features::testing::awkward_numbers) {
        core::AccountBalance balance;
        balance.account_type = "margin";
        // The pointers in such a list must share one type, or the loop does not compile.
        for (auto field : { &core::AccountBalance::total_equity, &core::AccountBalance::sod_ttl_equity,
                 &core::AccountBalance::sma_credit_remaining, &core::AccountBalance::settled_funds,
                 &core::AccountBalance::unsettled_funds, &core::AccountBalance::held_back_funds,
                 &core::AccountBalance::amount_available_to_withdraw, &core::AccountBalance::stock_buying_power,
                 &core::AccountBalance::option_buying_power, &core::AccountBalance::day_trade_buying_power,
                 &core::AccountBalance::maint_req, &core::AccountBalance::maintenance_excess,
                 &core::AccountBalance::sma })
            balance.*field = value;
        AccountSummary summary;
        for (auto field : { &AccountSummary::account_value, &AccountSummary::day_change, &AccountSummary::open_pnl,
                 &AccountSummary::day_realized, &AccountSummary::cost_of_positions, &AccountSummary::cash_balance })
            summary.*field = value;
        std::vector<std::string> texts { change_badge_text(value), format_optional_dollars(value) };
        // The label is joined to the value so that a failure names the row it came from.
        for (auto const& rows : { overview_rows(balance, summary), trading_pnl_rows(summary), margin_rows(balance) })
            for (auto const& row : rows)
                texts.push_back(row.label + ": " + row.value);
        for (auto const& text : texts)
            EXPECT_EQ(features::testing::number_text_fault(text), "") << value << ": " << text;
    }
}

// The single letter "m" counts as margin as well, and an empty type does not.
TEST(AccountMargin, AMarginAccountTypeInAnyCaseShowsTheMarginCard)
{
    for (auto [type, margin] : std::array<std::pair<char const*, bool>, 5> {
             { { "MARGIN", true }, { "m", true }, { "Margin", true }, { "cash", false }, { "", false } } }) {
        core::AccountBalance balance;
        balance.account_type = type;
        EXPECT_EQ(core::is_margin_account(balance), margin) << type;
    }
}

TEST(AccountChartSeries, OneDayOnASundayShowsFridaysSession)
{
    year_month_day const friday { year { 2024 } / March / 8 };
    year_month_day const sunday { year { 2024 } / March / 10 };
    year_month_day const thursday { year { 2024 } / March / 7 };
    auto pnl = app::new_pnl_store();
    // Thursday's sample is there to be left out of the one-day range. Only series 0 is filled and
    // marked as loaded, yet range 1 further down also yields these three samples.
    pnl.series[0].points = {
        { new_york_seconds(thursday, 15), 99 },
        { new_york_seconds(friday, 9, 30), 100 },
        { new_york_seconds(friday, 15, 45), 101 },
    };
    pnl.loaded[0] = true;

    // Sunday has no session, so the window goes back to Friday: it starts at 04:00 New York time
    // and lasts 86400 seconds. The samples at 09:30 and 15:45 fall inside it, and Thursday 15:00
    // lies before it.
    auto const chart = account_chart_series(pnl, 0, new_york_seconds(sunday, 12));
    EXPECT_THAT(chart.points, ElementsAre(pnl.series[0].points[1], pnl.series[0].points[2]));
    EXPECT_EQ(chart.start, new_york_seconds(friday, 4));
    EXPECT_EQ(chart.end, chart.start + 86400);
    // The day is drawn over its whole window, with room for the hours without samples, while the
    // longer range is fitted to the samples it has.
    EXPECT_FALSE(chart.fit_to_data);

    auto const week = account_chart_series(pnl, 1, new_york_seconds(sunday, 12));
    EXPECT_EQ(week.points.size(), 3u);
    EXPECT_TRUE(week.fit_to_data);
}

TEST(HeaderValueFont, FitsTheValueToTheHeaderBetween16And24Px)
{
    struct Case {
        HeaderMeasure measure;
        float unit_width;
        float px;
    };
    // A zero in any of the three inputs gives the largest size instead of a division by zero or a
    // tiny text. Otherwise the size is rounded down and then clamped: 1000 / 5 - 0.5 = 199.5 is
    // cut to 24, and 10 / 5 - 0.5 = 1.5 is raised to 16. At 19 px the text takes 19 * 5 = 95 of
    // the 100 px.
    for (auto const& c : std::array<Case, 6> { {
             { { 0, 14 }, 5, 24 }, // before the first measurement
             { { 200, 0 }, 5, 24 },
             { { 200, 14 }, 0, 24 },
             { { 100, 14 }, 5, 19 }, // floor(100 / 5 - 0.5)
             { { 1000, 14 }, 5, 24 },
             { { 10, 14 }, 5, 16 },
         } })
        EXPECT_EQ(header_value_font_px(c.measure, c.unit_width), c.px) << c.measure.width << " " << c.unit_width;
}

// The chart keeps its full height where the widget has room, is drawn lower where it has less,
// and gives way whole below its least height.
TEST(BalanceChartHeight, FitsTheSummaryCardToTheHeightShown)
{
    struct Case {
        SummaryMeasure measure;
        float px;
    };
    // The arguments 130, 48 and 36 are the full height, the least height and the space kept free.
    // 184 - 100 - 36 = 48 is just enough and is drawn; one pixel less gives 47, and the chart goes
    // to 0 instead of being squeezed.
    for (auto const& c : std::array<Case, 5> { {
             { { 0, 100 }, 130 }, // before the first measurement
             { { 500, 100 }, 130 },
             { { 200, 100 }, 64 }, // 200 - 100 - 36
             { { 184, 100 }, 48 },
             { { 183, 100 }, 0 },
         } })
        EXPECT_EQ(balance_chart_px(c.measure, 130, 48, 36), c.px) << c.measure.shown;
}

// Across 2007 to 2040 the widget's "today" follows the US rule: daylight time from 02:00 on the
// second Sunday of March to 02:00 on the first Sunday of November, New York wall time, so the
// date turns at New York midnight on both sides of every change. Up to 2037 the zone database,
// which the chart's session dates read, agrees with it hour by hour.
TEST(AccountNewYorkDates, AgreeWithTheMarketClockAcrossEveryDaylightSavingChange)
{
    // Sets a clock to the given instant, so the date is read through the same call that takes the
    // live clock.
    auto today_at = [](sys_seconds instant) {
        core::ManualClock clock { duration_cast<milliseconds>(instant.time_since_epoch()).count() };
        return account_today(clock);
    };
    for (int y = 2007; y <= 2040; ++y) {
        year const this_year { y };
        // The flag tells which offset holds before the change: standard time in March, daylight
        // time in November.
        for (auto [change_day, daylight_before] : std::array<std::pair<year_month_day, bool>, 2> { {
                 { year_month_day { sys_days { this_year / March / Sunday[2] } }, false },
                 { year_month_day { sys_days { this_year / November / Sunday[1] } }, true },
             } }) {
            // 02:00 New York in the offset that holds before the change.
            auto const change = sys_days { change_day } + hours { daylight_before ? 6 : 7 };
            // Offsets are seconds east of UTC, so New York's are negative: -4 hours in daylight
            // time, -5 in standard time. That is why 02:00 is 06:00 UTC before the November change
            // and 07:00 UTC before the March one.
            auto const offset_before = seconds { daylight_before ? -14400 : -18000 };
            auto const offset_after = seconds { daylight_before ? -18000 : -14400 };
            // The old offset holds up to the last second before the change, and the new one from
            // the instant itself.
            for (auto step : { -seconds { 1 }, seconds { 0 }, seconds { 1 } }) {
                auto const at = change + step;
                auto const offset
                    = seconds { core::eastern_utc_offset(duration_cast<milliseconds>(at.time_since_epoch()).count()) };
                EXPECT_EQ(offset, step < seconds { 0 } ? offset_before : offset_after) << y;
            }
            // The New York midnights that start the change day and the day after it.
            for (auto [midnight, offset] : std::array<std::pair<sys_days, seconds>, 2> { {
                     { sys_days { change_day }, offset_before },
                     { sys_days { change_day } + days { 1 }, offset_after },
                 } }) {
                // Subtracting a negative offset moves the instant later. On 10 March 2024 midnight
                // is 05:00 UTC, still in standard time because the change comes at 02:00; the next
                // midnight is 04:00 UTC. One second earlier must still give the day before.
                auto const utc_midnight = sys_seconds { midnight } - offset;
                EXPECT_EQ(today_at(utc_midnight - seconds { 1 }), year_month_day { midnight - days { 1 } }) << y;
                EXPECT_EQ(today_at(utc_midnight), year_month_day { midnight }) << y;
            }
        }
    }

    auto const first = sys_days { year { 2007 } / January / 1 };
    auto const last = sys_days { year { 2038 } / January / 1 };
    // New York's date turns at 04:00 or 05:00 UTC, both whole hours, so hourly steps land on every
    // turn. The end is exclusive, which keeps the last instant within 2037.
    for (sys_seconds at = first; at < last; at += hours { 1 }) {
        std::int64_t const ms = duration_cast<milliseconds>(at.time_since_epoch()).count();
        auto const zone = core::new_york_date(core::UtcMs { milliseconds { ms } });
        // ASSERT guards the dereference below and also ends the test at the first mismatch, as the
        // loop makes about 270,000 steps.
        ASSERT_TRUE(zone.has_value());
        core::ManualClock clock { ms };
        ASSERT_EQ(*zone, account_today(clock)) << ms;
    }
}

} // namespace
} // namespace kovex::features
