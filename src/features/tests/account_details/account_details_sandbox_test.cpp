// The account details widget over the application state's stores, filled by the sandbox back
// end over real sockets: the header value, the cards' figures and the balance chart as the
// summary functions derive them from what the sandbox sent.
#include <kovex/features/account_details/account_details_view.h>

#include "../shared/drawn_text.h"
#include "kit_harness.h"
#include "sandbox_app.h"

#include <kovex/core/market_time.h>
#include <kovex/features/account_details/account_rows.h>
#include <kovex/features/account_details/account_summary.h>
#include <kovex/features/account_details/dollars_text.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/scene.h>
#include <gui/snapshot.h>
#include <gui/text.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features {
namespace {

using app::testing::live_account;
using app::testing::SandboxApp;

// The index of the "ALL" range, whose daily series always holds past weekdays.
constexpr std::size_t all_range = account_ranges.size() - 1;

bool drew_text(gui::App& app, gui::Window const& window, std::string const& text)
{
    return features::testing::drew_text(window, app, text);
}

// The texts of the stores' figures the last frame lacks: the header value, the change badge
// with today's change and every card row's value, computed from the store contents as they stand. (The labels are
// fixed texts, some cut short to fit their card.)
std::vector<std::string> missing_texts(
    gui::App& app, gui::Window const& window, AccountDetailsStores const& stores, core::Clock const& clock)
{
    auto const& balance = *stores.balances.read(app).balance;
    auto const summary
        = account_summary(balance, stores.positions.read(app), stores.market.read(app), account_today(clock));
    std::vector<std::string> expected { format_optional_dollars(summary.account_value) };
    // The badge shows today's change, whatever range is chosen.
    if (summary.day_change)
        expected.push_back(change_badge_text(*summary.day_change));
    auto rows = overview_rows(balance, summary);
    for (auto const& row : trading_pnl_rows(summary))
        rows.push_back(row);
    if (core::is_margin_account(balance))
        for (auto const& row : margin_rows(balance))
            rows.push_back(row);
    for (auto const& row : rows)
        expected.push_back(row.value);
    std::vector<std::string> missing;
    for (auto const& text : expected)
        if (!drew_text(app, window, text))
            missing.push_back(text);
    return missing;
}

// The solid stroked paths of the last frame: the chart's value line, one command per point.
std::vector<std::size_t> value_line_lengths(gui::Window const& window)
{
    std::vector<std::size_t> lengths;
    for (auto const& primitive : window.scene().primitives) {
        auto const* path = std::get_if<gui::PathPrimitive>(&primitive.kind);
        if (path && path->stroke && path->stroke->dash_pattern.empty())
            lengths.push_back(path->path.commands().size());
    }
    return lengths;
}

TEST(AccountDetailsSandbox, ShowsTheLiveAccountTheSandboxSent)
{
    SandboxApp run;
    kit::testing::ThemeGuard theme;
    kit::testing::load_fonts_and_icons(run.test);
    ASSERT_TRUE(run.sign_in());
    run.choose_account(live_account);
    ASSERT_EQ(run.read().selected_account, live_account);

    auto const& state = run.read();
    AccountDetailsStores const stores { state.balance_store, state.positions_store, state.pnl_store,
        state.market_store };
    ASSERT_TRUE(run.run_until([&] {
        auto const& pnl = run.read(stores.pnl);
        for (std::size_t slot = 0; slot < app::pnl_slot_count; ++slot)
            if (!pnl.loaded[slot] || pnl.series[slot].points.empty())
                return false;
        return run.read(stores.balances).balance && run.read(stores.positions).snapshot_received;
    })) << "the live account's balances, positions and balance history";

    // Held still from here on, so that "today" and the chart's windows are the ones computed.
    core::ManualClock const clock { core::unix_time_ms(core::system_clock()) };
    auto& app = run.test.app();
    auto view = new_account_details_view(app, net::subscription_handle_new(run.read().subscriptions), stores, clock);
    auto& window = run.test.open_window({ 900, 900 }, gui::AnyView(view));

    run.test.run_until_parked();
    auto const today = account_chart_series(run.read(stores.pnl), 0, account_now(clock));
    EXPECT_EQ(run.test.element(window, "balance-chart") != nullptr, !today.points.empty())
        << "the default range shows the chart exactly when its series has points";

    run.test.click(window, gui::ElementId("tab", all_range));
    run.test.run_until_parked();
    ASSERT_EQ(view.read(app).selected_range, all_range);

    // Quotes keep arriving: each check reads the stores and the frame drawn from them together.
    bool const shown = run.run_until([&] { return missing_texts(app, window, stores, clock).empty(); });
    EXPECT_TRUE(gui::write_png(gui::snapshot(window), KOVEX_FEATURES_ARTEFACTS_DIR "/account_details_sandbox.png"));
    ASSERT_TRUE(shown) << ::testing::PrintToString(missing_texts(app, window, stores, clock));
    EXPECT_TRUE(drew_text(app, window, "Account value"));

    auto const all = account_chart_series(run.read(stores.pnl), all_range, account_now(clock));
    ASSERT_FALSE(all.points.empty()) << "the sandbox's daily series reaches back 90 days";
    ASSERT_NE(run.test.element(window, "balance-chart"), nullptr);
    EXPECT_THAT(value_line_lengths(window), ::testing::ElementsAre(all.points.size()))
        << "one line through every point of the series";

    app.close_window(window);
    run.test.run_until_parked();
}

} // namespace
} // namespace kovex::features
