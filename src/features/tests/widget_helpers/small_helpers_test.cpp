// The small helpers of other widgets: layout link-group symbols, member entries, the list
// builders and the option chain's metrics step.
#include <kovex/features/widget_helpers/chain_metrics_step.h>
#include <kovex/features/widget_helpers/link_group_members.h>
#include <kovex/features/widget_helpers/view_list_builders.h>

#include <gtest/gtest.h>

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

TEST(ViewLists, FindPositionSymbolsAndRoots)
{
    std::vector<std::string> const held { "AAPL", "SPY250117C00500000" };
    EXPECT_EQ(view_lists::find_position_symbol(held, " spy250117c00500000 "), "SPY250117C00500000");
    EXPECT_EQ(view_lists::find_position_symbol({}, "SPY"), std::nullopt);
    EXPECT_EQ(view_lists::news_root_symbols(held), (std::vector<std::string> { "AAPL", "SPY" }));
    std::set<view_lists::ItemKey> const set { { 1, 0 }, { 2, 1 } };
    std::vector<view_lists::ItemKey> const keys { { 1, 0 }, { 2, 0 }, { 2, 1 } };
    EXPECT_EQ(view_lists::count_keys_in_set(keys, 3, set), 5U);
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

} // namespace
} // namespace kovex::features
