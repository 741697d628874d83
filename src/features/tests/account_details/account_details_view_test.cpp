// The account details widget in a headless window, drawn from its stores: the loading state,
// the header and cards, the chart or its placeholder, the range tabs, the chart hover and the
// quote subscription of the held symbols.
#include <kovex/features/account_details/account_details_view.h>

#include <kovex/features/account_details/account_details_shortcuts.h>

#include "../shared/drawn_text.h"
#include "../shared/view_steps.h"
#include "kit_harness.h"

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/features/account_details/account_summary.h>

#include <gui/scene.h>
#include <gui/test.h>
#include <gui/text.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features {
namespace {

using namespace std::chrono;

// Monday 2024-03-04 12:00 New York time (17:00 UTC).
constexpr std::int64_t monday_noon_ms = 1'709'571'600'000;

// Sets only what tells one holding from another; a test that needs a gain or loss writes it on the
// returned record.
core::PositionRecord position(std::string symbol, double quantity)
{
    core::PositionRecord record;
    record.symbol = std::move(symbol);
    record.quantity = quantity;
    return record;
}

// One widget over its own stores in a headless window, with the clock held at monday_noon_ms. The
// helper methods put data in through the stores' update functions and then run until parked, so a
// test can check the drawn texts right after a call. Members are built in the order they are
// declared and destroyed in reverse, so a member may use only those above it while it is being
// built.
struct AccountWidget {
    // The registry's record outlives the app, whose view releases its subscription last.
    std::vector<net::NetCommand> sent;
    // The callback appends to sent through this, so sent has to come first and the fixture must
    // stay where it was built.
    std::shared_ptr<net::SubscriptionRegistry> registry
        = net::subscription_registry_new([this](net::NetCommand command) { sent.push_back(std::move(command)); });
    gui::TestApp t;
    kit::testing::ThemeGuard theme;
    // Declared before the stores because the positions store is built with it.
    core::ManualClock clock { monday_noon_ms };
    AccountDetailsStores stores {
        t.app().new_entity(app::new_balance_store()),
        t.app().new_entity(app::new_positions_store(clock)),
        t.app().new_entity(app::new_pnl_store()),
        t.app().new_entity(app::new_market_store()),
    };
    // Stays empty until the constructor body runs, as the view needs the registry, the stores and
    // the clock.
    gui::Entity<AccountDetailsView> view;
    gui::Window* window { nullptr };
    // Counts the view's notifications, not the frames drawn; the window's frame_count tells those.
    int redraws { 0 };
    gui::Subscription counting;

    AccountWidget()
    {
        // Loaded before the window opens, since the first frame is drawn before this constructor
        // returns and tests read its texts at once.
        kit::testing::load_fonts_and_icons(t);
        view = new_account_details_view(t.app(), net::subscription_handle_new(registry), stores, clock);
        // Observing starts before the window opens, so a test compares redraws with a value it
        // read earlier and not with zero.
        counting = t.app().observe(view, [this](auto, gui::App&) { ++redraws; });
        window = &t.open_window({ 600, 700 }, gui::AnyView(view));
        t.run_until_parked();
    }

    // The first call ends the loading state; before it the view draws no account-details element.
    void balance(core::AccountBalance record)
    {
        stores.balances.update(t.app(),
            [&](app::AccountBalanceStore& store, auto& cx) { app::set_balances(store, std::move(record), cx); });
        t.run_until_parked();
    }

    void positions(std::vector<core::PositionRecord> records)
    {
        stores.positions.update(t.app(), [&](app::PositionsStore& store, auto& cx) {
            app::apply_positions_snapshot(store, std::move(records), cx);
        });
        t.run_until_parked();
    }

    // Goes to the market store whether or not the account holds the symbol, which lets a test send
    // a quote the view should ignore.
    void quote(std::string symbol, double price)
    {
        features::testing::apply_last_trade(t.app(), stores.market, std::move(symbol), price);
        t.run_until_parked();
    }

    // Fills the fifteen-minute series, which the 1D and 1W ranges draw and ALL does not. The
    // points' times are in seconds.
    void intraday(std::vector<core::PnlPoint> points)
    {
        stores.pnl.update(t.app(), [&](app::PnlStore& store, auto& cx) {
            core::PnlSeries series;
            series.points = std::move(points);
            series.interval = core::PnlInterval::FifteenMinutes;
            app::set_pnl_series(store, std::move(series), cx);
        });
        t.run_until_parked();
    }

    bool shows(gui::ElementId const& id) { return t.element(*window, id) != nullptr; }

    bool drew_text(std::string const& text) { return features::testing::drew_text(*window, t.app(), text); }
};

TEST(AccountDetailsView, ShowsTheLoadingStateUntilTheFirstBalances)
{
    AccountWidget w;
    EXPECT_FALSE(w.shows("account-details"));
    EXPECT_TRUE(w.drew_text("Loading account\u2026"));

    core::AccountBalance balance;
    // A negative value with thousands shows the two formats apart: the header puts the sign before
    // the dollar sign, the row has no dollar sign. Neither text contains the other, so one cannot
    // satisfy both checks.
    balance.total_equity = -1234.56;
    w.balance(balance);
    EXPECT_TRUE(w.shows("account-details"));
    EXPECT_TRUE(w.drew_text("-$1,234.56")) << "the header value";
    EXPECT_TRUE(w.drew_text("-1,234.56")) << "the Account Value row";
    EXPECT_FALSE(w.drew_text("Loading account\u2026"));
}

TEST(AccountDetailsView, ShowsTheMarginCardOnlyForMarginAccounts)
{
    // The full word in capitals and a single small letter both count as margin, so the check must
    // not depend on case or on the whole word.
    for (auto [type, margin] :
        std::array<std::pair<char const*, bool>, 3> { { { "MARGIN", true }, { "m", true }, { "cash", false } } }) {
        // A fresh widget for each type, so that no card drawn for the previous account can be
        // found.
        AccountWidget w;
        core::AccountBalance balance;
        balance.total_equity = 1000;
        balance.account_type = type;
        w.balance(balance);
        EXPECT_TRUE(w.drew_text("Trading P&L")) << type;
        EXPECT_EQ(w.drew_text("Margin"), margin) << type;
    }
}

TEST(AccountDetailsView, TodaysChangeShowsInTheBadgeAndTheAccountValue)
{
    AccountWidget w;
    core::AccountBalance balance;
    // The header is built from the other figures: 100000 + 500 + 12.50 = 100,512.50. With
    // total_equity at 1, a header that simply showed it would fail.
    balance.total_equity = 1;
    balance.sod_ttl_equity = 100000;
    balance.held_back_funds = 500;
    w.balance(balance);
    auto held = position("AAPL", 10);
    held.mtm_realized_pnl = 12.5;
    w.positions({ held });
    EXPECT_TRUE(w.drew_text("\u25B2 $12.50"));
    EXPECT_TRUE(w.drew_text("$100,512.50"));
}

// The colour of the balance line: the one stroke of 1.5 px the chart draws.
std::optional<gui::Fill> balance_line_paint(gui::Window const& window)
{
    for (auto const& primitive : window.scene().primitives)
        if (auto const* path = std::get_if<gui::PathPrimitive>(&primitive.kind))
            if (path->stroke && path->stroke->width == 1.5f)
                return path->paint;
    // No such stroke in the frame, as when the placeholder stands where the chart would be.
    return std::nullopt;
}

// The badge, its caption and the line's colour tell today's change whatever range is chosen: a
// day down by $12.50 whose balance history rises over the week reads "▼ $12.50" and draws the
// line in the down colour at 1D, 1W and ALL alike.
TEST(AccountDetailsView, TheBadgeCaptionAndLineTellTodaysChangeWhateverTheRange)
{
    AccountWidget w;
    core::AccountBalance balance;
    balance.total_equity = 1;
    balance.sod_ttl_equity = 100000;
    w.balance(balance);
    auto held = position("AAPL", 10);
    held.mtm_realized_pnl = -12.5;
    w.positions({ held });
    // The points count seconds while the clock counts milliseconds.
    std::int64_t const now = monday_noon_ms / 1000;
    // The history rises from 99000 to 100040, which is the 1,040 refused below, while the day is
    // down 12.50. The two differ in sign, so a badge or line colour taken from the range would
    // show up.
    w.intraday({ { now - 7200, 99000 }, { now - 3600, 99400 }, { now - 1800, 100040 } });
    // Read from the app's palette, so the expected colour follows the theme in use.
    auto const down = gui::Fill(kit::rgb_to_hsla(kit::palette_role(&kit::ThemePalette::down, w.t.app())));

    // The numbers are indexes into account_ranges. The view starts on 0, so that range is checked
    // without a click.
    for (std::size_t const tab : { 0U, 1U, 2U, 5U }) {
        if (tab != 0) {
            w.t.click(*w.window, gui::ElementId("tab", tab));
            w.t.run_until_parked();
        }
        auto const range = account_ranges[tab].label;
        EXPECT_EQ(w.view.read(w.t.app()).selected_range, tab);
        EXPECT_TRUE(w.drew_text("\u25BC $12.50")) << range;
        EXPECT_TRUE(w.drew_text("Today's change, open and closed positions")) << range;
        EXPECT_FALSE(w.drew_text("\u25B2 $1,040.00")) << range << ": not the change over the range";
        // 1D and 1W draw the intraday points; ALL has no daily ones.
        if (tab <= 1) {
            auto const line = balance_line_paint(*w.window);
            // Ends the test here if no line was drawn, as the next check dereferences it.
            ASSERT_TRUE(line) << range;
            EXPECT_EQ(*line, down) << range;
        }
    }
}

TEST(AccountDetailsView, FollowsTheQuotesOfHeldSymbolsOnly)
{
    AccountWidget w;
    core::AccountBalance balance;
    balance.total_equity = 1000;
    w.balance(balance);
    // Given out of alphabetical order, so the lists expected below also show that the symbols come
    // out sorted.
    w.positions({ position("MSFT", 1), position("AAPL", 2) });
    EXPECT_THAT(
        net::subscription_current(w.view.read(w.t.app()).quote_subscription), ::testing::ElementsAre("AAPL", "MSFT"));
    EXPECT_THAT(w.view.read(w.t.app()).quote_symbols, ::testing::ElementsAre("AAPL", "MSFT"));

    // Both counts are read after the balances and positions have settled, so the differences below
    // come from the quotes alone.
    int const before = w.redraws;
    auto const frames = w.window->frame_count();
    w.quote("ZZZ", 5);
    EXPECT_EQ(w.redraws, before) << "a symbol the account does not hold";
    EXPECT_EQ(w.window->frame_count(), frames) << "nor does the window draw for it";
    w.quote("AAPL", 5);
    // One quote for a held symbol costs exactly one notification and one frame; a second of either
    // would mean repeated work for every tick.
    EXPECT_EQ(w.redraws, before + 1);
    EXPECT_EQ(w.window->frame_count(), frames + 1);
}

TEST(AccountDetailsView, ShowsThePlaceholderWithoutPointsAndTheChartWithThemAndFollowsTheHover)
{
    AccountWidget w;
    core::AccountBalance balance;
    balance.total_equity = 1000;
    w.balance(balance);
    EXPECT_FALSE(w.shows("balance-chart"));
    EXPECT_TRUE(w.drew_text("Balance history appears once P&L data arrives"));

    // Points 60 and 30 minutes before the held clock fall within the default 1D range, so the
    // chart appears without a click on a tab.
    std::int64_t const now = monday_noon_ms / 1000;
    w.intraday({ { now - 3600, 990 }, { now - 1800, 1000 } });
    ASSERT_TRUE(w.shows("balance-chart"));
    EXPECT_FALSE(w.drew_text("Balance history appears once P&L data arrives"));

    // The optional is dereferenced directly, which relies on the ASSERT_TRUE above having found
    // the chart.
    auto const chart = *w.t.bounds(*w.window, "balance-chart");
    w.t.mouse_move(*w.window, chart.center());
    w.t.run_until_parked();
    // The hover is kept in window coordinates, not relative to the chart, so it equals the mouse
    // position itself.
    EXPECT_EQ(w.view.read(w.t.app()).chart_hover, (gui::Point<float> { chart.center().x, chart.center().y }));
    EXPECT_TRUE(w.drew_text("$1,000.00")) << "the tooltip of the nearer point";
    // A point 200 px below the chart's bottom edge lies outside it and must clear the hover.
    w.t.mouse_move(*w.window, { chart.center().x, chart.bottom() + 200 });
    w.t.run_until_parked();
    EXPECT_EQ(w.view.read(w.t.app()).chart_hover, std::nullopt);

    w.t.click(*w.window, gui::ElementId("tab", 5));
    w.t.run_until_parked();
    EXPECT_EQ(w.view.read(w.t.app()).selected_range, 5u);
    EXPECT_TRUE(w.drew_text("Balance history appears once P&L data arrives")) << "ALL reads the daily series";
}

// The handler's result tells whether the action did anything: a step past either end, a range
// already chosen, an unknown name or nothing to copy all give false.
TEST(AccountDetailsView, ShortcutsMoveTheRangeScrollTheCardsAndCopyTheAccountNumber)
{
    AccountWidget w;
    // The result leaves the update through a captured variable, and the run afterwards lets the
    // change settle before the test reads the view.
    auto shortcut = [&](std::string_view action) {
        bool handled = false;
        w.view.update(w.t.app(), [&](AccountDetailsView& view, gui::Context<AccountDetailsView>& cx) {
            handled = handle_account_details_shortcut(view, action, cx);
        });
        w.t.run_until_parked();
        return handled;
    };
    auto range = [&] { return w.view.read(w.t.app()).selected_range; };

    EXPECT_FALSE(shortcut("copy_account_number")) << "nothing to copy before the balances";
    EXPECT_FALSE(shortcut("range_prev")) << "already the first range";
    // Jumps straight from range 0 to range 3, while range_prev and range_next move by one.
    EXPECT_TRUE(shortcut("range_3m"));
    EXPECT_EQ(range(), 3u);
    EXPECT_FALSE(shortcut("range_3m")) << "no change, not handled";
    EXPECT_TRUE(shortcut("range_all"));
    EXPECT_FALSE(shortcut("range_next")) << "already the last range";
    EXPECT_TRUE(shortcut("range_prev"));
    EXPECT_EQ(range(), 4u);
    EXPECT_FALSE(shortcut("no_such_action"));

    core::AccountBalance balance;
    balance.total_equity = 1000;
    balance.account_number = "KVX10001";
    w.balance(balance);
    // The action refused at the start succeeds now that the balances carry an account number.
    EXPECT_TRUE(shortcut("copy_account_number"));
    EXPECT_EQ(w.t.app().read_from_clipboard(), "KVX10001");
    EXPECT_FALSE(shortcut("scroll_up")) << "the cards are at their top";
}

} // namespace
} // namespace kovex::features
