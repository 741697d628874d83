// The small helpers of other widgets: layout link-group symbols, member entries, the list
// builders and the option chain's metrics step.
#include <kovex/core/black_scholes.h>
#include <kovex/features/widget_helpers/chain_metrics_step.h>
#include <kovex/features/widget_helpers/link_group_members.h>
#include <kovex/features/widget_helpers/view_list_builders.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>

namespace kovex::features {
namespace {

TEST(FirstSymbolPerLinkGroup, TakesTheFirstLinkedWidgetWithASymbol)
{
    using link_groups::LayoutLinkEntry;
    std::vector<LayoutLinkEntry> const entries { { true, 2 }, { true, 2 }, { true, 2 }, { false, 3 }, { true, 4 },
        { true, 1 }, { true, 4 }, { true, 7 } };
    std::vector<std::optional<std::string>> const symbols { std::nullopt, "AAPL", "MSFT", "TSLA", "A", "B", "C" };
    auto const pairs = link_groups::first_symbol_per_link_group(entries, symbols);
    std::vector<std::pair<std::uint8_t, std::string>> const expected { { 2, "AAPL" }, { 4, "A" }, { 1, "B" } };
    EXPECT_EQ(pairs, expected); // the eighth entry has no symbol listed
}

TEST(LinkMemberEntry, CountsWhatTheShownWorkspaceHolds)
{
    using namespace link_groups;
    std::vector<MemberRef> const members { member_ref::Canvas { 5 }, member_ref::Primary { 1 },
        member_ref::DockInstance { 1, 2 } };
    LinkMemberLookups lookups;
    lookups.current_symbol = [](MemberRef const& ref) -> std::optional<std::string> {
        return std::holds_alternative<member_ref::Primary>(ref) ? std::optional<std::string>("SPY") : std::nullopt;
    };
    lookups.is_dock_tab = [](std::uint8_t, std::uint32_t instance) { return instance == 0; };
    lookups.is_popped_out = [](MemberRef const& ref) { return std::holds_alternative<member_ref::DockInstance>(ref); };
    lookups.shown = WorkspaceShown::Dock;
    auto const dock = link_member_entry(members, lookups);
    EXPECT_EQ(
        dock, (std::vector<LinkMemberEntry> { { std::nullopt, false }, { "SPY", true }, { std::nullopt, true } }));
    lookups.shown = WorkspaceShown::Canvas;
    auto const canvas = link_member_entry(members, lookups);
    EXPECT_EQ(
        canvas, (std::vector<LinkMemberEntry> { { std::nullopt, true }, { "SPY", false }, { std::nullopt, true } }));
    EXPECT_TRUE(link_member_entry({}, lookups).empty());
}

TEST(ViewLists, NewsRootSymbolsTakeAnOptionsRoot)
{
    std::vector<std::string> const held { "AAPL", "SPY250117C00500000" };
    EXPECT_EQ(view_lists::news_root_symbols(held), (std::vector<std::string> { "AAPL", "SPY" }));
}

// Each bar in a 200 px row, followed by an empty marker: the marker's left edge is the bar's width.
struct SkeletonPage {
    std::array<float, 3> fractions { 1.0F, 0.6F, 0.0F };

    gui::AnyElement render(gui::Window&, gui::Context<SkeletonPage>& cx)
    {
        auto column = kit::column_box();
        column.w(gui::px(200));
        for (std::size_t i = 0; i < fractions.size(); ++i) {
            auto row = kit::row_box();
            row.id(gui::ElementId("slot", i)).w(gui::px(200)).items_start();
            row.child(view_lists::skeleton_line(fractions[i], cx.app()))
                .child(gui::div().id(gui::ElementId("after", i)).flex_none().w(gui::px(0)).h(gui::px(1)));
            column.child(std::move(row));
        }
        return gui::AnyElement(std::move(column));
    }
};

TEST(ViewLists, ASkeletonLineTakesItsShareOfTheWidthAndElevenPixels)
{
    gui::TestApp t;
    kit::apply_theme_palette(kit::ThemePreset::Dark, kit::preset_palette(kit::ThemePreset::Dark), t.app());
    auto& window = t.open_window({ 300, 200 }, gui::AnyView(t.app().new_entity(SkeletonPage {})));
    t.run_until_parked();
    constexpr std::array<float, 3> widths { 200.0F, 120.0F, 0.0F };
    for (std::size_t i = 0; i < 3; ++i) {
        auto const slot = t.bounds(window, gui::ElementId("slot", i));
        auto const after = t.bounds(window, gui::ElementId("after", i));
        ASSERT_TRUE(slot && after);
        // 11 px of the 14 px rem the sizes are written in.
        EXPECT_NEAR(slot->size.height, 11.0F * window.rem_size() / 14.0F, 0.01F)
            << "a bar of no width still takes its height";
        EXPECT_NEAR(after->origin.x - slot->origin.x, widths[i], 0.5F);
    }
}

TEST(ComputeChainMetrics, ReadsLargeIvAsPercentAndKeepsRowOrder)
{
    core::ManualClock clock { 1'709'571'600'000 }; // 2024-03-04 12:00 New York
    auto row = [](std::optional<double> iv, double underlying) {
        option_chain::ChainMetricsRow r;
        r.iv = iv;
        r.underlying_price = underlying;
        r.strike = 100;
        r.symbol = "X";
        return r;
    };
    auto const results = option_chain::compute_chain_metrics(
        { row(25, 100), row(0.25, 100), row(5, 100), row(0.25, 0) }, "2024-06-21", clock);
    ASSERT_EQ(results.size(), 4U);
    ASSERT_TRUE(results[0].metrics && results[1].metrics && results[2].metrics);
    EXPECT_DOUBLE_EQ(results[0].metrics->iv, 0.25);
    EXPECT_DOUBLE_EQ(results[1].metrics->iv, 0.25);
    EXPECT_DOUBLE_EQ(results[2].metrics->iv, 5);
    EXPECT_FALSE(results[3].metrics);
    EXPECT_EQ(results[3].iv, 0.25);
    EXPECT_TRUE(option_chain::compute_chain_metrics({}, "2024-06-21", clock).empty());
}

TEST(ComputeChainMetrics, SolvesMarketPricesAndLeavesAnUninformativeOneWithoutFigures)
{
    core::ManualClock clock { 1'718'913'600'000 }; // a day before the 2024-06-21 New York close
    auto row = [](bool call, double strike, double price) {
        option_chain::ChainMetricsRow r;
        r.call = call;
        r.market_price = price;
        r.underlying_price = 100;
        r.strike = strike;
        r.symbol = "X";
        return r;
    };
    // The put's price is the pricer's at 0.3; the call's, a tenth of a cent over the intrinsic
    // value of a day-old deep in-the-money call, solves to a volatility of 3.95; the last call's
    // is 1.2e-6 over it at 2.5, a vega so small that the price says nothing: no figures, so the
    // chain's cells show their absent mark instead of a wrong volatility.
    core::EuropeanOption put { core::OptionRight::Put, 100, 100, 1.0 / 365, 0.3, core::option_metrics_rate, 0 };
    core::EuropeanOption flat { core::OptionRight::Call, 100, 50, 1.0 / 365, 2.5, core::option_metrics_rate, 0 };
    auto const results = option_chain::compute_chain_metrics(
        { row(false, 100, *core::option_price(put)), row(true, 50, 50.0071), row(true, 50, *core::option_price(flat)) },
        "2024-06-21", clock);
    ASSERT_EQ(results.size(), 3U);
    ASSERT_TRUE(results[0].metrics && results[1].metrics);
    EXPECT_NEAR(results[0].metrics->iv, 0.3, 1e-6);
    EXPECT_NEAR(results[1].metrics->iv, 3.9501795, 1e-6);
    EXPECT_FALSE(results[2].metrics);
    EXPECT_EQ(results[2].market_price, *core::option_price(flat));
}

} // namespace
} // namespace kovex::features
