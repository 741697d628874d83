// Tests of the JSON form of dock trees and layouts: what reads, what fails the whole text and
// with which words, the written texts, and the bounds on a layout from outside.
#include <kovex/storage/workspace/dock_layout_json.h>
#include <kovex/storage/workspace/dock_node_json.h>

#include <kovex/core/workspace/dock_operations.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

namespace kovex::storage {
namespace {

using core::Axis;
using core::DockNode;
using core::Island;
using core::PanelKind;
using core::Split;
using core::TabId;

// A parse error and a read error come out as the same result type, so a case need not know which
// step failed. Each text gets a budget of its own, so the cases cannot influence each other.
ReadResult<DockNode> read_node_text(std::string_view text)
{
    auto document = parse_document(text);
    if (!document)
        return read_failure(std::move(document).error());
    DockReadBudget budget;
    return read_dock_node(document->root(), budget);
}

// It makes a bare tree into the smallest layout text, so that one case can go through both the
// node reader and the layout reader.
std::string layout_text(std::string_view root)
{
    return R"({"root": )" + std::string(root) + "}";
}

// The node reader returns what the text says and repairs little: an active index of 7 with two
// tabs and a split without children stay as they are. Correcting them is left to the reading of a
// whole layout.
TEST(DockNodeReading, ReadsTolerantlyWhereTheFormAllows)
{
    struct Case {
        std::string_view text;
        DockNode expected;
    };
    // The members may come in any order, also with the type last. Entries of a tab list that name
    // no widget are skipped one by one; "Chart#0" is among them, since instance 0 is written as
    // plain "Chart". In the array form the type comes first and the members follow by position,
    // with active optional, and both forms may be mixed in one tree.
    Case const cases[] = {
        { R"({"id": 3, "tabs": ["News"], "type": "island"})", Island { 3, { { PanelKind::News, 0 } }, 0 } },
        { R"({"type": "island", "id": 3, "tabs": ["News", "Tv"], "active": 7, "color": "red"})",
            Island { 3, { { PanelKind::News, 0 }, { PanelKind::Tv, 0 } }, 7 } },
        { R"({"type": "island", "id": 1, "tabs": ["Watchlist", 5, null, "Chart#0", "Chart#2", "Bogus", {}]})",
            Island { 1, { { PanelKind::Watchlist, 0 }, { PanelKind::Chart, 2 } }, 0 } },
        { R"({"type": "split", "id": 1, "axis": "column", "children": []})", Split { 1, Axis::Column, {} } },
        { R"({"type": "split", "id": 1, "axis": {"row": null}, "children": [{"size": 1, "weight": 2,
             "node": {"type": "island", "id": 2, "tabs": []}}]})",
            Split { 1, Axis::Row, { { 1.0F, Island { 2, {}, 0 } } } } },
        { R"(["split", 1, "row", [[0.5, ["island", 2, ["Chart"], 1]], {"size": 0.5, "node": ["island", 3, []]}]])",
            Split { 1, Axis::Row,
                { { 0.5F, Island { 2, { { PanelKind::Chart, 0 } }, 1 } }, { 0.5F, Island { 3, {}, 0 } } } } },
    };
    for (auto const& [text, expected] : cases) {
        auto read = read_node_text(text);
        ASSERT_TRUE(read) << text << ": " << read.error().to_string();
        EXPECT_EQ(*read, expected) << text;
    }
}

// Where the test above skips a bad tab name, a wrong member fails everything. The wording is
// compared in full, so changing a message in the reader means changing it here.
TEST(DockNodeReading, OneBadValueFailsTheWholeTreeInTheReadersWords)
{
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    // Lengths in the array form are counted without the leading type: `["island", 3]` has length
    // 1. Numbers are judged by how they are written, so 1.0 and 2e0 are no integers. With two
    // faults in one child, the null size is told before the empty node that follows it.
    Case const cases[] = {
        { R"({"type": "island", "id": 1, "tabs": "Chart"})", R"(invalid type: string "Chart", expected a sequence)" },
        { R"({"type": "Island", "id": 1, "tabs": []})", "unknown variant `Island`, expected `island` or `split`" },
        { R"({"type": "SPLIT", "id": 1})", "unknown variant `SPLIT`, expected `island` or `split`" },
        { R"({"id": 1, "tabs": []})", "missing field `type`" },
        { R"({"type": 1, "id": 1, "tabs": []})", "invalid type: integer `1`, expected variant identifier" },
        { R"({"type": "island", "id": 1})", "missing field `tabs`" },
        { R"({"type": "split", "id": 1, "axis": "horizontal", "children": []})",
            "unknown variant `horizontal`, expected `row` or `column`" },
        { R"({"type": "split", "id": 1, "axis": 0, "children": []})",
            "invalid type: integer `0`, expected string or map" },
        { R"({"type": "split", "id": 1, "axis": "row"})", "missing field `children`" },
        { R"({"type": "split", "id": 1, "axis": "row", "children": {}})", "invalid type: map, expected a sequence" },
        { R"({"type": "island", "id": -1, "tabs": []})", "invalid value: integer `-1`, expected u64" },
        { R"({"type": "island", "id": 1.0, "tabs": []})", "invalid type: floating point `1.0`, expected u64" },
        { R"({"type": "island", "id": 2e0, "tabs": []})", "invalid type: floating point `2.0`, expected u64" },
        { R"({"type": "island", "id": "1", "tabs": []})", R"(invalid type: string "1", expected u64)" },
        { R"({"type": "island", "id": 1, "tabs": [], "active": -2})", "invalid value: integer `-2`, expected usize" },
        { R"({"type": "island", "id": 1, "id": 2, "tabs": []})", "duplicate field `id`" },
        { R"({"type": "island", "type": "island", "id": 1, "tabs": []})", "duplicate field `type`" },
        { R"("island")", R"(invalid type: string "island", expected internally tagged enum DockNode)" },
        { R"({"type": "split", "id": 1, "axis": "row", "children": [{"size": null, "node": []}]})",
            "invalid type: null, expected f32" },
        { R"({"type": "split", "id": 1, "axis": "row", "children": [{"size": 1e39, "node": []}]})",
            "invalid value: floating point `1e+39`, expected a finite f32" },
        { R"({"type": "split", "id": 1, "axis": "row", "children": [{"size": 1}]})", "missing field `node`" },
        { R"({"type": "split", "id": 1, "axis": "row", "children": [true]})",
            "invalid type: boolean `true`, expected struct SplitChild" },
        { R"({"type": "split", "id": 1, "axis": "row", "children": [[0.5]]})",
            "invalid length 1, expected struct SplitChild with 2 elements" },
        { R"(["island", 3])", "invalid length 1, expected struct Island with 3 elements" },
        { R"(["split", 3, "row", [], 4])", "invalid length 4, expected 3 elements in sequence" },
        { R"([])", "missing field `type`" },
        // The deepest node fails the whole tree, not only its branch.
        { R"({"type": "split", "id": 1, "axis": "row", "children": [{"size": 1, "node":
             {"type": "split", "id": 2, "axis": "column", "children": [{"size": 1, "node":
             {"type": "island", "id": 3, "tabs": [], "active": 1.5}}]}}]})",
            "invalid type: floating point `1.5`, expected usize" },
    };
    for (auto const& [text, message] : cases) {
        auto read = read_node_text(text);
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().message, message) << text;
        // Wrapped as a layout, the same tree must fail with the same message. This also shows that
        // a text that fails as the older form too is told the current form's error.
        auto whole = parse_dock_layout(layout_text(text));
        ASSERT_FALSE(whole) << text;
        EXPECT_EQ(whole.error().message, message) << text;
    }
    auto const placed = parse_dock_layout("{\n  \"root\": {\"type\": \"island\", \"id\": -1, \"tabs\": []}}");
    ASSERT_FALSE(placed);
    // The place is where the bad value starts: in the second line the minus sign of -1 is the 36th
    // character, counted from 1.
    EXPECT_EQ(placed.error().to_string(), "invalid value: integer `-1`, expected u64 at line 2, column 36");
}

// The tree of the written example: a row whose right part is a column.
DockNode example_tree()
{
    // The tree covers what the written form has to tell apart: both axes, a split inside a split,
    // a second Chart with an instance number, and an active tab that is not the first. The shares
    // of each split add up to 1.
    return Split { 1, Axis::Row,
        { { 0.25F, Island { 2, { { PanelKind::Watchlist, 0 }, { PanelKind::Positions, 0 } }, 0 } },
            { 0.75F,
                Split { 3, Axis::Column,
                    { { 0.6F, Island { 4, { { PanelKind::Chart, 0 }, { PanelKind::Chart, 2 } }, 1 } },
                        { 0.4F, Island { 5, { { PanelKind::OrderEntry, 0 } }, 0 } } } } } } };
}

TEST(DockNodeWriting, WritesTheIndentedFormAndReadsBackTheSameTree)
{
    auto const text = write_indented(dock_node_value(example_tree(), DockSizeForm::Shortest));
    // Instance 0 is written by its bare name and Chart 2 as "Chart#2". The active index is written
    // even when it is 0, although reading could do without it.
    EXPECT_EQ(text, R"({
  "type": "split",
  "id": 1,
  "axis": "row",
  "children": [
    {
      "size": 0.25,
      "node": {
        "type": "island",
        "id": 2,
        "tabs": [
          "Watchlist",
          "Positions"
        ],
        "active": 0
      }
    },
    {
      "size": 0.75,
      "node": {
        "type": "split",
        "id": 3,
        "axis": "column",
        "children": [
          {
            "size": 0.6,
            "node": {
              "type": "island",
              "id": 4,
              "tabs": [
                "Chart",
                "Chart#2"
              ],
              "active": 1
            }
          },
          {
            "size": 0.4,
            "node": {
              "type": "island",
              "id": 5,
              "tabs": [
                "OrderEntry"
              ],
              "active": 0
            }
          }
        ]
      }
    }
  ]
})");
    EXPECT_EQ(read_node_text(text), example_tree());

    // A value embedded in another document carries the widened share; both read back alike.
    DockNode const thirds = Split { 1, Axis::Row,
        { { 0.3F, Island { 2, { { PanelKind::Tv, 0 } }, 0 } },
            { 1.0F / 3, Island { 3, { { PanelKind::News, 0 } }, 0 } } } };
    auto const widened = write_compact(dock_node_value(thirds, DockSizeForm::Widened));
    auto const shortest = write_compact(dock_node_value(thirds, DockSizeForm::Shortest));
    // These are the digits of the float nearest to 0.3 once it is widened to a double.
    EXPECT_NE(widened.find("0.30000001192092896"), std::string::npos) << widened;
    // The comma in the search text matters: without it, the longer 0.30000001192092896 would match
    // as well.
    EXPECT_NE(shortest.find("\"size\":0.3,"), std::string::npos) << shortest;
    // Eight digits are the fewest that lead back to the same float for a third.
    EXPECT_NE(shortest.find("0.33333334"), std::string::npos) << shortest;
    EXPECT_EQ(read_node_text(widened), thirds);
    EXPECT_EQ(read_node_text(shortest), thirds);
}

// An island under `splits` nested splits of alternating axes.
std::string nested_text(std::size_t splits)
{
    std::string text;
    for (std::size_t i = 0; i < splits; ++i)
        text += R"({"type": "split", "id": )" + std::to_string(i + 1) + R"(, "axis": ")" + (i % 2 ? "column" : "row")
            + R"(", "children": [{"size": 1, "node": )";
    // Id 999 stays clear of the splits, which are numbered from 1, so no repair of repeated ids
    // gets in the way.
    text += R"({"type": "island", "id": 999, "tabs": ["Chart"]})";
    // Each split left three things open, closed here from the inside out: the child, the list of
    // children and the split.
    for (std::size_t i = 0; i < splits; ++i)
        text += "}]}";
    return text;
}

TEST(DockLayoutReading, BoundsATreeFromOutside)
{
    // Each split adds three levels of nesting: itself, its list of children and the child. With
    // the layout, the island and its tab list, 41 splits make 126 levels and 42 make 129.
    EXPECT_TRUE(parse_dock_layout(layout_text(nested_text(41))));
    auto const deep = parse_dock_layout(layout_text(nested_text(42)));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().message, "recursion limit exceeded");

    // The same limit holds for a tree read from a value without its text.
    auto const shallow = nlohmann::ordered_json::parse(nested_text(41));
    // The nlohmann parser sets no limit on depth, so the refusal below comes from the node reader
    // itself.
    auto const deeper = nlohmann::ordered_json::parse(nested_text(42));
    DockReadBudget budget;
    EXPECT_TRUE(read_dock_node(Node(shallow), budget));
    auto const refused = read_dock_node(Node(deeper), budget);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "recursion limit exceeded");

    // It builds one split with the given number of islands. Island ids start at 2 because the
    // split has 1, and the Chart numbers run on from 1 across the islands. No id or tab occurs
    // twice, so only the counts can cause a refusal.
    auto const islands = [](std::size_t count, std::size_t tabs_each) {
        std::string children;
        for (std::size_t i = 0; i < count; ++i) {
            std::string tabs;
            for (std::size_t t = 0; t < tabs_each; ++t)
                tabs += std::string(t ? "," : "") + "\"Chart#" + std::to_string(i * tabs_each + t + 1) + "\"";
            children += std::string(i ? "," : "") + R"({"size": 1, "node": {"type": "island", "id": )"
                + std::to_string(i + 2) + R"(, "tabs": [)" + tabs + "]}}";
        }
        return layout_text(R"({"type": "split", "id": 1, "axis": "row", "children": [)" + children + "]}");
    };
    // The split is a node too, so 999 islands reach the limit of 1000 exactly, and one more island
    // passes it.
    EXPECT_TRUE(parse_dock_layout(islands(max_dock_nodes - 1, 1)));
    auto const many_nodes = parse_dock_layout(islands(max_dock_nodes, 1));
    ASSERT_FALSE(many_nodes);
    EXPECT_EQ(many_nodes.error().message, "the dock holds more than 1000 nodes");
    // Ten islands with 101 tabs each hold 1010 tabs but make just 11 nodes, so the limit on tabs
    // is what answers.
    auto const many_tabs = parse_dock_layout(islands(10, max_dock_tabs / 10 + 1));
    ASSERT_FALSE(many_tabs);
    EXPECT_EQ(many_tabs.error().message, "the dock holds more than 1000 tabs");

    // Ids and instances that the edits could count past 2^64 into ids in use are refused.
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    // The highest number allowed is 2^53 - 1, or 9007199254740991, and two cases use the very next
    // one. The bound holds for ids in both forms of a node, for the two counters and for the
    // instance number in a tab's name.
    Case const counters[] = {
        { R"({"root": {"type": "island", "id": 18446744073709551615, "tabs": ["Chart"]}})",
            "node id 18446744073709551615 is beyond 9007199254740991" },
        { R"({"root": ["split", 9007199254740992, "row", []]})",
            "node id 9007199254740992 is beyond 9007199254740991" },
        { R"({"next_id": 18446744073709551614, "root": {"type": "island", "id": 1, "tabs": ["Chart"]}})",
            "next_id 18446744073709551614 is beyond 9007199254740991" },
        { R"({"next_instance": 9007199254740992, "root": {"type": "island", "id": 1, "tabs": ["Chart"]}})",
            "next_instance 9007199254740992 is beyond 9007199254740991" },
        { R"({"root": {"type": "island", "id": 1, "tabs": ["Chart#18446744073709551615"]}})",
            "widget instance 18446744073709551615 is beyond 9007199254740991" },
    };
    for (auto const& [text, message] : counters) {
        auto const read = parse_dock_layout(text);
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().message, message) << text;
    }
    // The highest id is allowed, but here two islands share it. The second gets a new id one
    // higher, 2^53. The bound applies to numbers in the text, not to one that the repair hands
    // out.
    auto const highest = parse_dock_layout(R"({"next_instance": 9007199254740991, "root": {"type": "split", "id": 1,
        "axis": "row", "children": [{"size": 1, "node": {"type": "island", "id": 9007199254740991, "tabs": ["Chart"]}},
        {"size": 1, "node": {"type": "island", "id": 9007199254740991, "tabs": ["News"]}}]}})");
    ASSERT_TRUE(highest) << highest.error().to_string();
    EXPECT_EQ(highest->next_id, 9007199254740992u);
    // News names the second island, which shows that the later of two equal ids is the one that
    // changes.
    EXPECT_EQ(core::dock_find_island_of_primary(*highest, PanelKind::News), 9007199254740992u);
}

TEST(DockLayoutReading, RepairsWhatItReads)
{
    // The text names two of the twelve kinds. The others are added behind them in a fixed order,
    // except Tv, which is listed as hidden.
    auto const layout = parse_dock_layout(R"({"root":{"type":"island","id":5,"tabs":["Chart","Positions"]}})");
    ASSERT_TRUE(layout) << layout.error().to_string();
    std::vector<TabId> expected;
    for (auto const kind : { PanelKind::Chart, PanelKind::Positions, PanelKind::OrderEntry, PanelKind::AccountDetails,
             PanelKind::Watchlist, PanelKind::OptionChain, PanelKind::OrderHistory, PanelKind::ActiveTrader,
             PanelKind::Level2, PanelKind::TimeSales, PanelKind::News })
        expected.push_back(TabId { kind, 0 });
    EXPECT_EQ(layout->root, (DockNode { Island { 5, expected, 0 } }));
    EXPECT_EQ(layout->hidden, (std::vector<TabId> { { PanelKind::Tv, 0 } }));
    // next_id is the last id in use and not the next free one, so it equals the island's 5.
    EXPECT_EQ(layout->next_id, 5u);

    // Sizes 2 and 6 come back as shares; "hidden" and "links" of other types count as empty.
    auto const shares = parse_dock_layout(R"({"hidden": null, "links": [1], "next_instance": 3, "root":
        {"type": "split", "id": 1, "axis": "row", "children": [
          {"size": 2, "node": {"type": "island", "id": 2, "tabs": ["Chart"]}},
          {"size": 6, "node": {"type": "island", "id": 3, "tabs": ["News"]}}]}})");
    ASSERT_TRUE(shares) << shares.error().to_string();
    auto const& row = std::get<Split>(shares->root);
    // The sizes are divided by their sum, 8: 2 becomes 0.25 and 6 becomes 0.75.
    EXPECT_FLOAT_EQ(row.children[0].size, 0.25F);
    EXPECT_FLOAT_EQ(row.children[1].size, 0.75F);
    EXPECT_TRUE(shares->links.empty());
    EXPECT_EQ(shares->next_instance, 3u);

    auto const links = parse_dock_layout(R"({"root": {"type": "island", "id": 1, "tabs": ["Chart", "Level2"]},
        "links": {"Chart": 3, "Positions": 1, "Chart#9": 2, "News": 6, "Level2": "red", "Bogus": 1}})");
    ASSERT_TRUE(links);
    // Only the link of Chart passes every condition. Positions takes no link, Chart 9 is not open,
    // 6 lies above the highest group 5, "red" is no number and Bogus is no widget. A bad entry is
    // left out without failing the layout.
    EXPECT_EQ(links->links, (std::map<TabId, std::uint8_t> { { { PanelKind::Chart, 0 }, 3 } }));

    // The widgets' symbols: texts trimmed; blanks, other values and unknown widgets left out.
    auto const symbols = parse_dock_layout(R"({"root": {"type": "island", "id": 1, "tabs": ["Level2", "TimeSales"]},
        "symbols": {"Level2": " KVXA ", "TimeSales": "  ", "OptionChain": 5, "Bogus": "X", "Watchlist": "AAPL"}})");
    ASSERT_TRUE(symbols);
    // Watchlist is not among the tabs in the text, yet its symbol stays, because the repair adds
    // that widget to the tree.
    EXPECT_EQ(symbols->symbols,
        (std::map<TabId, std::string> {
            { { PanelKind::Watchlist, 0 }, "AAPL" }, { { PanelKind::Level2, 0 }, "KVXA" } }));
    // They pass the rule of every outside symbol (the file may come from cloud sync): what is
    // no symbol is left out, the others take their clean form.
    auto const outside = parse_dock_layout(
        R"({"root": {"type": "island", "id": 1, "tabs": ["Level2", "TimeSales", "News", "Watchlist", "OptionChain"]}, "symbols": {"Level2": "KVXA\r\n)"
        + std::string(10'000, 'X')
        + R"(", "TimeSales": "nasdaq:kvxb", "News": "=1+2", "Watchlist": "AB$C", "OptionChain": " $spx"}})");
    ASSERT_TRUE(outside);
    // Of five symbols two remain. "nasdaq:kvxb" loses its prefix and " $spx" its blank, and both
    // are put in capitals. The line break, the formula and the dollar sign inside a name rule out
    // the others.
    EXPECT_EQ(outside->symbols,
        (std::map<TabId, std::string> {
            { { PanelKind::TimeSales, 0 }, "KVXB" }, { { PanelKind::OptionChain, 0 }, "$SPX" } }));
    // A list where an object belongs counts as no symbols, as with links. It must not cost the
    // user the whole layout.
    auto const not_an_object
        = parse_dock_layout(R"({"root": {"type": "island", "id": 1, "tabs": ["Level2"]}, "symbols": ["KVXA"]})");
    ASSERT_TRUE(not_an_object);
    EXPECT_TRUE(not_an_object->symbols.empty());
}

// These faults lie in the layout object or in the text around it, not in the tree. A repeated root
// is refused even though its second value is no tree, and a list is not accepted for the layout,
// although nodes do have an array form.
TEST(DockLayoutReading, FailsWithTheCurrentFormsError)
{
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    Case const cases[] = {
        { R"({"root": {"type": "island", "id": 1, "tabs": ["Chart"]}} {"root": 1})", "trailing characters" },
        { R"({"root": {"type": "island", "id": 1, "tabs": ["Chart"]})", "EOF while parsing a value" },
        { R"({"root": {"type": "island", "id": 1, "tabs": []}, "root": 1})", "duplicate field `root`" },
        { R"({"next_id": -1, "root": {"type": "island", "id": 1, "tabs": []}})",
            "invalid value: integer `-1`, expected u64" },
        { "[]", "invalid type: sequence, expected struct DockLayout" },
    };
    for (auto const& [text, message] : cases) {
        auto const read = parse_dock_layout(text);
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().message, message) << text;
    }
}

// An older-form text whose first group holds `first_tabs`, the others nothing.
std::string legacy_text(std::string_view first_tabs)
{
    std::string text = "{";
    // All seven groups start out empty, and each ends with a comma because the sizes appended at
    // the end follow on directly.
    for (auto const* key : { "left_top", "left_bottom", "center_top", "center_bottom_left", "center_bottom_right",
             "right_top", "right_bottom" })
        text += "\"" + std::string(key) + "\": {\"tabs\": []},";
    // find returns the first match, which lies in left_top, and 10 is the length of the empty tab
    // list it replaces. That group also gets an active index of 1.
    text.replace(
        text.find("\"tabs\": []"), 10, std::string(R"("tabs": )") + std::string(first_tabs) + R"(, "active": 1)");
    return text + R"("left_w": 300, "right_w": 300.0, "left_top_frac": 0.02, "center_top_frac": 0.5,
        "center_bottom_split": 0.5, "right_top_frac": 0.5})";
}

TEST(DockLayoutReading, MigratesTheOlderForm)
{
    // The older form may name a widget as a text or as an object with one key, and this group uses
    // both.
    auto const layout = parse_dock_layout(legacy_text(R"(["Chart", {"Level2": null}])"));
    ASSERT_TRUE(layout) << layout.error().to_string();
    // Only the first group holds tabs, so the tree is that island with the missing kinds added.
    auto const& island = std::get<Island>(layout->root);
    EXPECT_EQ(island.id, 1u);
    // The active index is carried over from the group, so Level2 stays in front after the move.
    EXPECT_EQ(island.active, 1u);
    EXPECT_EQ(island.tabs.size(), 11u);
    EXPECT_EQ(layout->next_id, 12u);

    // One bad name fails the older form, and the error told is the current form's.
    auto const bad = parse_dock_layout(legacy_text(R"(["Chart", "Native"])"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "missing field `root`");
}

TEST(DockLayoutWriting, WritesTheFileMembersInOrderLeavingOutEmptyOnes)
{
    auto layout = core::default_dock_layout();
    // The default layout has no links, no symbols and an instance counter of 0, so three members
    // remain: root, next_id and hidden.
    auto const text = dock_layout_file_text(layout);
    EXPECT_TRUE(text.ends_with("  },\n  \"next_id\": 12,\n  \"hidden\": [\n    \"Tv\"\n  ]\n}")) << text;
    EXPECT_EQ(parse_dock_layout(text), layout);
    EXPECT_EQ(dock_layout_to_json_value(layout).size(), 3u);

    layout.next_instance = 4;
    // The counter goes from 4 to 5 and the new Chart gets 5, which is why the links and symbols
    // below use that instance. For a widget that is not open, reading would drop them and the
    // round trip would fail.
    core::dock_add_widget(layout, PanelKind::Chart, 3, 1);
    // The entries are given out of order on purpose: the map sorts them, so the written order does
    // not depend on the order of insertion.
    layout.links = { { { PanelKind::News, 0 }, 2 }, { { PanelKind::Chart, 5 }, 1 }, { { PanelKind::Chart, 0 }, 5 } };
    layout.symbols = { { { PanelKind::TimeSales, 0 }, "KVXA" }, { { PanelKind::Chart, 5 }, "AAPL240315C00150000" } };
    auto const value = dock_layout_to_json_value(layout);
    EXPECT_EQ(write_compact(value["links"]), R"({"Chart":5,"Chart#5":1,"News":2})");
    EXPECT_EQ(write_compact(value["symbols"]), R"({"Chart#5":"AAPL240315C00150000","TimeSales":"KVXA"})");
    // The keys are collected in the order in which the value holds them, because comparing parsed
    // objects would not necessarily notice a changed order.
    std::vector<std::string> keys;
    for (auto const& [key, member] : value.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "root", "next_id", "hidden", "links", "next_instance", "symbols" }));
    EXPECT_EQ(value["next_instance"], 5u);
    // The compact text and the indented file text must both lead back to the same layout.
    EXPECT_EQ(parse_dock_layout(write_compact(value)), layout);
    EXPECT_EQ(parse_dock_layout(dock_layout_file_text(layout)), layout);
}

} // namespace
} // namespace kovex::storage
