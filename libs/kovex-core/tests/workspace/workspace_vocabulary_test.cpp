// Tests of the workspace's words: widget identities, their text forms and order, and the link
// colours.
#include <kovex/core/workspace/workspace_vocabulary.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kovex::core {
namespace {

TEST(TabIdText, ReadsKindNamesAndPositiveInstancesOnly)
{
    struct Case {
        std::string text;
        std::optional<TabId> expected;
    };
    // The instance may have a plus sign or leading zeros, but a minus, a space or a second "#"
    // makes the text invalid. Chart#0 is refused because the primary is written without a number.
    // 18446744073709551616 is one more than 64 bits can hold, and it must fail instead of wrapping
    // round to 0.
    auto const max = std::to_string(std::numeric_limits<std::uint64_t>::max());
    Case const cases[] = {
        { "Tv", TabId { PanelKind::Tv, 0 } },
        { "Chart#3", TabId { PanelKind::Chart, 3 } },
        { "Chart#+3", TabId { PanelKind::Chart, 3 } },
        { "Chart#03", TabId { PanelKind::Chart, 3 } },
        { "News#" + max, TabId { PanelKind::News, std::numeric_limits<std::uint64_t>::max() } },
        { "News#18446744073709551616", std::nullopt },
        { "Chart#0", std::nullopt },
        { "Chart#", std::nullopt },
        { "Chart#+", std::nullopt },
        { "Chart#-1", std::nullopt },
        { "Chart# 3", std::nullopt },
        { "Chart#3#4", std::nullopt },
        { "Chart#x", std::nullopt },
        { "chart", std::nullopt },
        { "CHART", std::nullopt },
        { " Chart", std::nullopt },
        { "Native", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(parse_tab_id(c.text), c.expected) << c.text;
}

TEST(TabIdText, WritesTheShortestFormThatReadsBack)
{
    EXPECT_EQ(tab_id_text({ PanelKind::OrderEntry, 0 }), "OrderEntry");
    EXPECT_EQ(tab_id_text({ PanelKind::OrderEntry, 12 }), "OrderEntry#12");
    // Reading accepts several spellings of one id, but writing gives a single form, so text that
    // is read and written again settles on Chart#3.
    EXPECT_EQ(tab_id_text(*parse_tab_id("Chart#03")), "Chart#3");
    for (auto const kind : all_panel_kinds)
        EXPECT_EQ(parse_tab_id(tab_id_text({ kind, 7 })), (TabId { kind, 7 }));
}

TEST(TabIdOrder, KindIndexFirstThenInstance)
{
    // Instance 9 sorts before instance 1 here because the kind is compared first.
    EXPECT_LT((TabId { PanelKind::Watchlist, 9 }), (TabId { PanelKind::OptionChain, 1 }));
    // Instances compare as numbers; as text, "10" would come before "2".
    EXPECT_LT((TabId { PanelKind::Chart, 2 }), (TabId { PanelKind::Chart, 10 }));
}

TEST(PanelKinds, TableOfNamesLinksAndMinimums)
{
    // The position in all_panel_kinds must equal the kind's index, and each name must read back to
    // its own kind. Adding or moving a kind in one place alone breaks this.
    for (std::size_t i = 0; i < panel_kind_count; ++i) {
        EXPECT_EQ(panel_kind_index(all_panel_kinds[i]), i);
        EXPECT_EQ(panel_kind_from_name(panel_kind_name(all_panel_kinds[i])), all_panel_kinds[i]);
    }
    int linkable = 0;
    for (auto const kind : all_panel_kinds)
        linkable += panel_kind_linkable(kind) ? 1 : 0;
    // Eight of the twelve kinds can be linked, so a change to any one kind's flag shows up in this
    // count.
    EXPECT_EQ(linkable, 8);
    EXPECT_FALSE(panel_kind_linkable(PanelKind::Positions));
    EXPECT_TRUE(panel_kind_linkable(PanelKind::News));
    EXPECT_EQ(panel_kind_minimum(PanelKind::OptionChain).width, 450);
    EXPECT_EQ(panel_kind_minimum(PanelKind::ActiveTrader).content_height, 200);
    EXPECT_EQ(panel_placement_order.front(), PanelKind::AccountDetails);
    EXPECT_EQ(link_color_from_index(5), LinkColor::Yellow);
    // Index 5 is the last colour. The dock repair test drops a link with colour 6 by the same
    // bound.
    EXPECT_EQ(link_color_from_index(6), std::nullopt);
}

} // namespace
} // namespace kovex::core
