// The flexcheck adapter's reading of trees and rects, and the engine against the browser's rects
// of the golden corpus (corpus/, made by tools/flexcheck/regen-corpus) and of the smallest trees
// the engine once laid out otherwise (reduced/).
#include "flexcheck.h"

#include <kovex/core/fs_read.h>
#include <kovex/core/json.h>
#include <kovex/core/number_text.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace gui;
using namespace gui::flexcheck;

namespace {

LayoutLength px(float value)
{
    return LayoutLength::pixels(value);
}

// Takes a share of 1, not a percentage: `fr(0.5f)` is what "50%" reads as.
LayoutLength fr(float value)
{
    return LayoutLength::fraction(value);
}

LayoutLength automatic()
{
    return LayoutLength::automatic();
}

// The declarations are pasted in as raw JSON, so they must be a complete object, with "{}" for
// none. The node is always n1, which is why the expected notes start with "n1: ".
std::string one_node(std::string_view declarations)
{
    return R"([{"id":"n1","style":)" + std::string(declarations) + R"(,"children":[]}])";
}

// A failed read is passed on to the caller. A successful one holds exactly one tree, since
// `one_node` writes a list of one, so `at(0)` finds it.
kovex::Result<Tree> read_one(std::string_view declarations, MinSize min)
{
    auto trees = KX_TRY(read_trees(one_node(declarations), min));
    return std::move(trees.at(0));
}

// Only for failure messages. The stream's default precision is six significant digits, so two
// bounds that compare unequal can still print alike.
std::string text_of(Bounds const& bounds)
{
    std::ostringstream out;
    out << "[" << bounds.origin.x << ", " << bounds.origin.y << ", " << bounds.size.width << ", " << bounds.size.height
        << "]";
    return out.str();
}

} // namespace

TEST(FlexTreeReading, TranslatesEveryPropertyOfTheTrees)
{
    // The check is a predicate on the whole style, because the cases look at different members and
    // one case often covers several.
    struct Case {
        std::string_view declarations;
        std::function<bool(LayoutStyle const&)> holds;
    };
    for (auto const& [declarations, holds] :
        std::vector<Case> {
            { "{}",
                [](LayoutStyle const& s) {
                    // With no declarations the style shows the defaults alone: sizes and basis
                    // auto, gaps 0 px, the four alignments unset.
                    return s.display == Display::Block && s.position == Position::Relative && s.size.width.is_auto()
                        && s.size.height.is_auto() && s.flex_shrink == 1 && s.flex_grow == 0 && s.flex_basis.is_auto()
                        && s.border == Edges<float> {} && s.gap == Size { px(0), px(0) } && !s.align_items
                        && !s.align_self && !s.align_content && !s.justify_content;
                } },
            { R"({"display":"flex","flexDirection":"column-reverse","flexWrap":"wrap-reverse"})",
                [](LayoutStyle const& s) {
                    return s.display == Display::Flex && s.flex_direction == FlexDirection::ColumnReverse
                        && s.flex_wrap == FlexWrap::WrapReverse;
                } },
            { R"({"display":"none"})", [](LayoutStyle const& s) { return s.display == Display::None; } },
            { R"({"width":"50%","height":20,"minWidth":"10%","maxWidth":250,"minHeight":"5px","maxHeight":"75%"})",
                [](LayoutStyle const& s) {
                    // Mixes all three spellings of a length: a percentage, a bare number and a
                    // "px" text. Each of the six members has its own value, so a mix-up of width
                    // and height or of min and max would show.
                    return s.size == Size { fr(0.5f), px(20) } && s.min_size == Size { fr(0.1f), px(5) }
                    && s.max_size == Size { px(250), fr(0.75f) };
                } },
            { R"({"aspectRatio":1.5,"flexGrow":0.5,"flexShrink":3,"flexBasis":"50%"})",
                [](LayoutStyle const& s) {
                    return s.aspect_ratio == 1.5f && s.flex_grow == 0.5f && s.flex_shrink == 3
                        && s.flex_basis == fr(0.5f);
                } },
            { R"({"flexBasis":0})", [](LayoutStyle const& s) { return s.flex_basis == px(0); } },
            { R"({"flexBasis":"auto","width":"auto"})",
                [](LayoutStyle const& s) { return s.flex_basis.is_auto() && s.size.width.is_auto(); } },
            { R"({"margin":[1,"auto","5%",-2],"padding":[0,1,2,"5%"]})",
                [](LayoutStyle const& s) {
                    // Four different sides pin the order top, right, bottom, left. The margin also
                    // shows that "auto" and negative lengths are accepted in a list.
                    return s.margin == Edges { px(1), automatic(), fr(0.05f), px(-2) }
                    && s.padding == Edges { px(0), px(1), px(2), fr(0.05f) };
                } },
            { R"({"margin":[3,4]})",
                [](LayoutStyle const& s) {
                    // Two values: the first goes to top and bottom, the second to right and left.
                    return s.margin == Edges { px(3), px(4), px(3), px(4) };
                } },
            { R"({"borderWidth":"1px 2px 3px 4px","borderStyle":"solid"})",
                [](LayoutStyle const& s) {
                    // The widths count here because a drawn style is set too. The cases that
                    // follow have a width without a style, a width with the style "none" and a
                    // style without a width, and each ends with no border.
                    return s.border == Edges<float> { 1, 2, 3, 4 };
                } },
            { R"({"borderWidth":"1px 2px 3px 4px"})",
                [](LayoutStyle const& s) { return s.border == Edges<float> {}; } },
            { R"({"borderWidth":2,"borderStyle":"none"})",
                [](LayoutStyle const& s) { return s.border == Edges<float> {}; } },
            { R"({"borderStyle":"solid"})", [](LayoutStyle const& s) { return s.border == Edges<float> {}; } },
            { R"({"rowGap":3,"columnGap":7})",
                [](LayoutStyle const& s) {
                    // The column gap comes first in the engine's size, the reverse of the order in
                    // the declarations.
                    return s.gap == Size { px(7), px(3) };
                } },
            { R"({"alignItems":"baseline","alignSelf":"flex-end","alignContent":"space-evenly","justifyContent":"space-around"})",
                [](LayoutStyle const& s) {
                    return s.align_items == AlignItems::Baseline && s.align_self == AlignItems::End
                        && s.align_content == AlignContent::SpaceEvenly
                        && s.justify_content == JustifyContent::SpaceAround;
                } },
            { R"({"position":"absolute","left":3,"bottom":"30%"})",
                [](LayoutStyle const& s) {
                    // Bottom is the third edge and left the fourth; the two sides not given stay
                    // automatic rather than 0.
                    return s.position == Position::Absolute
                        && s.inset == Edges { automatic(), automatic(), fr(0.3f), px(3) };
                } },
            { R"({"top":-4,"right":10})",
                [](LayoutStyle const& s) {
                    return s.position == Position::Relative
                        && s.inset == Edges { px(-4), px(10), automatic(), automatic() };
                } },
            { R"({"overflow":"hidden"})",
                [](LayoutStyle const& s) {
                    return s.overflow == Point { Overflow::Hidden, Overflow::Hidden };
                } },
        }) {
        // Always read with `MinSize::Zero`; the minimum sizes left open have a test of their own
        // below.
        auto const tree = read_one(declarations, MinSize::Zero);
        // An assertion rather than an expectation, since the lines below look inside the tree,
        // which a failed read does not have.
        ASSERT_TRUE(tree) << declarations << ": " << tree.error().message;
        EXPECT_TRUE(holds(tree->root.style)) << declarations;
        // Makes sure the case was read in full rather than passing on defaults. The message is
        // only built when the check fails, so `front()` is not called on an empty list.
        EXPECT_TRUE(tree->ignored.empty()) << declarations << ": " << tree->ignored.front();
    }
}

TEST(FlexTreeReading, MinSizesTheTreeLeavesOpenFollowTheSetting)
{
    struct Case {
        std::string_view declarations;
        MinSize min;
        Size<LayoutLength> expected;
    };
    // Width and height are decided separately: setting one leaves the other to the setting. In the
    // last case the tree's own "auto" wins over `MinSize::Zero`, which is why `CssStyle` keeps the
    // minimums optional.
    for (auto const& [declarations, min, expected] : std::array<Case, 5> { {
             { "{}", MinSize::Zero, { px(0), px(0) } },
             { "{}", MinSize::Auto, { automatic(), automatic() } },
             { R"({"minWidth":12})", MinSize::Zero, { px(12), px(0) } },
             { R"({"minHeight":"25%"})", MinSize::Auto, { automatic(), fr(0.25f) } },
             { R"({"minWidth":"auto"})", MinSize::Zero, { automatic(), px(0) } },
         } }) {
        auto const tree = read_one(declarations, min);
        ASSERT_TRUE(tree) << declarations << ": " << tree.error().message;
        EXPECT_EQ(tree->root.style.min_size, expected)
            << declarations << " with min " << kovex::core::enum_name(min, min_size_names);
    }
}

TEST(FlexTreeReading, LeavesOutAndNotesWhatTheEngineCannotExpress)
{
    // One unknown property, two known ones with unreadable values, and one good declaration to
    // show that reading goes on past the bad ones.
    auto const tree = read_one(R"({"order":2,"alignItems":"start","width":true,"height":30})", MinSize::Zero);
    ASSERT_TRUE(tree) << tree.error().message;
    // The order is part of the check: unreadable values come first, in the order of the property
    // table, then unknown names. So "order" is last although it stands first in the declarations.
    EXPECT_EQ(tree->ignored,
        (std::vector<std::string> {
            R"(n1: alignItems: "start" is not a value the engine has)",
            "n1: width: true is not a length in px, a percentage or auto",
            "n1: order: not a property of the engine",
        }));
    // The members behind the unreadable values keep their defaults, unset and auto, while the
    // height beside them is taken.
    EXPECT_FALSE(tree->root.style.align_items);
    EXPECT_TRUE(tree->root.style.size.width.is_auto());
    EXPECT_EQ(tree->root.style.size.height, px(30));
}

TEST(FlexTreeReading, RefusesTextThatIsNotTrees)
{
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    // The cases follow the order of the checks: list, node, id, style, children. In the last one
    // n2 has a bad style and no children; the style is checked first, so that is what gets
    // reported. Its message also shows that an error in a child carries the tree's index and the
    // child's own id.
    for (auto const& [text, message] : std::array<Case, 6> { {
             { R"({"id":"n1"})", "trees: not a list of trees" },
             { "[1]", "tree 0: 1 is not a node" },
             { R"([{"style":{},"children":[]}])", "tree 0: a node has no id text" },
             { R"([{"id":"n1","children":[]}])", "tree 0: node n1: style is not an object" },
             { R"([{"id":"n1","style":{}}])", "tree 0: node n1: children is not a list" },
             { R"([{"id":"n1","style":{},"children":[]},{"id":"n1","style":{},"children":[{"id":"n2","style":[]}]}])",
                 "tree 1: node n2: style is not an object" },
         } }) {
        auto const trees = read_trees(text, MinSize::Zero);
        ASSERT_FALSE(trees) << text;
        EXPECT_EQ(trees.error().message, message) << text;
    }
    // Text that is not JSON at all. Only the failure is checked, since the wording comes from the
    // JSON reader and not from `read_trees`.
    EXPECT_FALSE(read_trees("[", MinSize::Zero));
}

TEST(FlexRects, AreWrittenAsThePageWritesThemAndReadBack)
{
    // Chosen for the rounding: -0.0001 and 0.0004 both round to 0, 115.8594 loses its fourth
    // decimal and 62.5 keeps its one. The second tree has no rects, to see that its place in the
    // list survives.
    std::vector<TreeRects> const trees {
        { { "n1", { { 0, 0 }, { 625, 301 } } }, { "n2", { { -0.0001f, 115.8594f }, { 62.5f, 0.0004f } } } },
        {},
    };
    std::string const text = write_rects(trees);
    EXPECT_EQ(text, R"([{"n1":[0,0,625,301],"n2":[0,115.859,62.5,0]},{}])");

    auto const read = read_rects(text);
    ASSERT_TRUE(read) << read.error().message;
    // These sizes are asserted because the lines below index into the lists.
    ASSERT_EQ(read->size(), 2u);
    ASSERT_EQ(read->at(0).size(), 2u);
    EXPECT_EQ(read->at(0)[1].id, "n2");
    // Compared with the rounded values, not the ones written: the text holds 3 decimals, so a
    // round trip gives back 115.859 for 115.8594.
    EXPECT_EQ(read->at(0)[1].bounds, (Bounds { { 0, 115.859f }, { 62.5f, 0 } }));
    EXPECT_TRUE(read->at(1).empty());

    // In turn: three numbers instead of four, a number given as a text, a tree that is a list
    // instead of an object, and an outermost value that is not a list.
    for (std::string_view bad : { R"([{"n1":[0,0,1]}])", R"([{"n1":[0,0,1,"2"]}])", R"([[0,0,1,2]])", "{}" })
        EXPECT_FALSE(read_rects(bad)) << bad;
}

TEST(FlexLayOut, PlacesTheRootAtTheViewportOriginAndListsNodesInDocumentOrder)
{
    // The browser's rects: the root's percent padding is of the viewport's width, a hidden
    // subtree is all zeros.
    auto const trees = read_trees(R"([{"id":"r","style":{"display":"flex","width":400,"height":300,
        "padding":["5%",0,0,"10%"]},"children":[
          {"id":"a","style":{"width":10,"height":10},"children":[]},
          {"id":"b","style":{"display":"none"},"children":[{"id":"c","style":{"width":5},"children":[]}]},
          {"id":"d","style":{"flexGrow":1},"children":[]}]}])",
        MinSize::Zero);
    ASSERT_TRUE(trees) << trees.error().message;
    TreeRects const rects = lay_out(trees->at(0));
    // The root's padding is 5% of 2000 = 100 at the top and 10% of 2000 = 200 on the left. Its 400
    // by 300 border box leaves 200 by 200 for content, starting at 200, 100. Child a takes 10 of
    // the width, and d grows into the other 190 from x = 210, stretched to the full height of 200.
    std::vector<std::pair<std::string, Bounds>> const expected {
        { "r", { { 0, 0 }, { 400, 300 } } },
        { "a", { { 200, 100 }, { 10, 10 } } },
        { "b", {} },
        { "c", {} },
        { "d", { { 210, 100 }, { 190, 200 } } },
    };
    // Asserted so that the loop cannot index past the end of `rects`. The hidden nodes b and c
    // count as well: they are listed with zero bounds, not left out.
    ASSERT_EQ(rects.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rects[i].id, expected[i].first);
        EXPECT_EQ(rects[i].bounds, expected[i].second)
            << rects[i].id << ": ours " << text_of(rects[i].bounds) << ", browser " << text_of(expected[i].second);
    }
}

namespace {

// The two lists go together by index: `browser[i]` holds the rects for `trees[i]`. Nothing here
// enforces equal lengths, so the tests assert them before indexing.
struct Corpus {
    std::vector<Tree> trees;
    std::vector<TreeRects> browser;
};

kovex::Result<std::string> corpus_file(std::string const& name)
{
    return kovex::core::read_regular_file(std::string(KOVEX_FLEX_CORPUS_DIR) + "/" + name);
}

// Both settings read the same trees.json and differ in how open minimum sizes are filled in and in
// the rects they are compared with.
kovex::Result<Corpus> load_corpus(MinSize min)
{
    // The setting's name becomes part of the file name, truth-zero.json or truth-auto.json, so
    // renaming an entry of `min_size_names` means renaming the files too.
    std::string const setting(kovex::core::enum_name(min, min_size_names));
    Corpus corpus;
    corpus.trees = KX_TRY(read_trees(KX_TRY(corpus_file("trees.json")), min));
    corpus.browser = KX_TRY(read_rects(KX_TRY(corpus_file("truth-" + setting + ".json"))));
    return corpus;
}

constexpr std::array<MinSize, 2> both_settings { MinSize::Zero, MinSize::Auto };
// In px, and the comparison is strict: a node off by exactly 0.5 still matches.
constexpr float tolerance = 0.5f;

// `off` is the largest of the four differences in x, y, width and height, not their sum. Both
// bounds are kept for the failure message.
struct NodeMiss {
    std::string id;
    float off { 0 };
    Bounds ours;
    Bounds browser;
};

// The nodes off by more than the tolerance, worst first; a node we did not lay out is off by infinity.
std::vector<NodeMiss> misses(TreeRects const& browser, TreeRects const& ours)
{
    // The keys are views of the ids in `ours`, so the map is only good while that list lives. The
    // ids put into the result are copies, which is why callers may pass a temporary from
    // `lay_out`.
    std::unordered_map<std::string_view, Bounds> by_id;
    for (auto const& rect : ours)
        by_id.emplace(rect.id, rect.bounds);
    std::vector<NodeMiss> out;
    // Goes by the browser's nodes, so a node that only `ours` has is not reported. The corpus test
    // on node ids covers that side.
    for (auto const& [id, expected] : browser) {
        auto const found = by_id.find(id);
        // Stays infinite when the id is not found. That is above any tolerance and sorts to the
        // front, with `got` left at its default.
        float off = std::numeric_limits<float>::infinity();
        Bounds got;
        if (found != by_id.end()) {
            got = found->second;
            // Ours 10, 20, 30, 40 against 10, 20.25, 31, 40 gives differences of 0, 0.25, 1 and 0,
            // so the node is off by 1 and is a miss.
            off = std::max({ std::abs(got.origin.x - expected.origin.x), std::abs(got.origin.y - expected.origin.y),
                std::abs(got.size.width - expected.size.width), std::abs(got.size.height - expected.size.height) });
        }
        if (off > tolerance)
            out.push_back({ id, off, got, expected });
    }
    // Descending by `off`; nodes equally far off keep the browser's order, so the messages are the
    // same from run to run.
    std::ranges::stable_sort(out, std::greater {}, &NodeMiss::off);
    return out;
}

} // namespace

// Checks the corpus itself rather than the engine's numbers, so that the comparison below cannot
// pass on data that is short, mismatched or partly ignored.
TEST(FlexCorpus, HoldsTheBrowsersRectsOfEveryNodeInBothSettings)
{
    for (MinSize const min : both_settings) {
        auto const setting = kovex::core::enum_name(min, min_size_names);
        auto const corpus = load_corpus(min);
        ASSERT_TRUE(corpus) << setting << ": " << corpus.error().message;
        // An empty or cut-down corpus would otherwise match trivially.
        EXPECT_GE(corpus->trees.size(), 1000u) << setting;
        ASSERT_EQ(corpus->browser.size(), corpus->trees.size()) << setting;
        for (std::size_t i = 0; i < corpus->trees.size(); ++i) {
            auto const ours = lay_out(corpus->trees[i]);
            auto const& browser = corpus->browser[i];
            // Compares the ids alone, in order, so a missing, extra or reordered node fails. It
            // leans on both sides keeping document order: `lay_out` by its parent-first walk,
            // `read_rects` by the order of the object's members.
            EXPECT_TRUE(std::ranges::equal(ours, browser, {}, &NodeRect::id, &NodeRect::id))
                << setting << ", tree " << i << ": the browser's rects are not of the tree's nodes";
            // An ignored declaration would mean the engine lays out a different tree than the
            // browser did, and their rects could not be compared fairly.
            EXPECT_TRUE(corpus->trees[i].ignored.empty())
                << setting << ", tree " << i << ": ignored " << corpus->trees[i].ignored.front();
        }
    }
}

// Every corpus tree as the browser lays it out, within half a pixel, in both settings; a failure
// gives each setting's share of matching trees and the first failing trees' worst nodes.
TEST(FlexCorpus, EngineMatchesTheBrowserWithinHalfAPixelInBothSettings)
{
    // These two only limit the message; every tree is still laid out and counted. The failure is
    // raised once per setting, after the loop, so a broken engine gives a short report instead of
    // one per tree.
    constexpr std::size_t shown_trees = 5;
    constexpr std::size_t shown_nodes = 3;
    for (MinSize const min : both_settings) {
        auto const setting = kovex::core::enum_name(min, min_size_names);
        auto const corpus = load_corpus(min);
        ASSERT_TRUE(corpus) << setting << ": " << corpus.error().message;
        ASSERT_EQ(corpus->browser.size(), corpus->trees.size()) << setting;
        std::size_t matching = 0;
        std::ostringstream failing;
        std::size_t listed = 0;
        for (std::size_t i = 0; i < corpus->trees.size(); ++i) {
            auto const missed = misses(corpus->browser[i], lay_out(corpus->trees[i]));
            if (missed.empty()) {
                ++matching;
                continue;
            }
            // Counts failing trees, not trees: the first five see 0 to 4 and are written out,
            // later ones are skipped.
            if (listed++ >= shown_trees)
                continue;
            failing << "\n  tree " << i << ":";
            // A tree can have fewer misses than the limit, hence the minimum. `misses` sorts worst
            // first, so the leading entries are the ones to show.
            for (std::size_t k = 0; k < std::min(shown_nodes, missed.size()); ++k)
                failing << (k ? ";" : "") << " " << missed[k].id << " ours " << text_of(missed[k].ours) << " browser "
                        << text_of(missed[k].browser);
        }
        std::size_t const total = corpus->trees.size();
        // The percentage is only worked out when the check fails. Then `matching` differs from
        // `total`, so `total` is not 0 and the division is sound.
        EXPECT_EQ(matching, total) << "min " << setting << ": " << matching << " of " << total << " trees match ("
                                   << kovex::core::format_fixed(
                                          100.0 * static_cast<double>(matching) / static_cast<double>(total), 1)
                                   << "%) within " << tolerance
                                   << " px; the first failing trees' worst nodes:" << failing.str();
    }
}

namespace {

// One smallest tree on which the engine and the browser once disagreed, with the browser's rects.
struct ReducedCase {
    // Only used to label a failure; it does not affect how the case is run.
    std::string fault;
    Tree tree;
    TreeRects browser;
};

// Unlike the corpus, each setting has its own file with trees and rects together. The first bad
// entry fails the whole load, so no case is dropped silently.
kovex::Result<std::vector<ReducedCase>> load_reduced(MinSize min)
{
    std::string const setting(kovex::core::enum_name(min, min_size_names));
    auto const text
        = KX_TRY(kovex::core::read_regular_file(std::string(KOVEX_FLEX_REDUCED_DIR) + "/reduced-" + setting + ".json"));
    // Not unwrapped with `KX_TRY`, so that text that is not JSON and JSON that is not a list give
    // the same message with the file's name.
    auto const cases = kovex::core::json_read(text);
    if (!cases || !cases->is_array())
        return kovex::fail("reduced-" + setting + ".json is not a list of cases");
    std::vector<ReducedCase> out;
    for (auto const& entry : *cases) {
        auto const* fault = kovex::core::json_find(entry, "fault");
        auto const* tree = kovex::core::json_find(entry, "tree");
        auto const* truth = kovex::core::json_find(entry, "truth");
        // Only presence is checked for the tree and the rects; their shape is left to the two
        // readers below.
        if (!fault || !fault->is_string() || !tree || !truth)
            return kovex::fail("reduced-" + setting + ".json: a case without its fault, tree or truth");
        // Both readers take a list of trees, so the single tree is written back to text inside
        // brackets, and likewise its rects. That keeps one reading path for corpus and cases and
        // makes `at(0)` valid after a successful read. An error from either reader speaks of tree
        // 0, whichever case it came from.
        auto trees = KX_TRY(read_trees("[" + kovex::core::json_dump(*tree) + "]", min));
        auto rects = KX_TRY(read_rects("[" + kovex::core::json_dump(*truth) + "]"));
        out.push_back({ fault->get<std::string>(), std::move(trees.at(0)), std::move(rects.at(0)) });
    }
    return out;
}

} // namespace

// Each fault the engine once had, on the smallest trees that showed it: the cross size of items
// not stretched in columns (A), a container's content size from its items' bases (B), limits
// clamping the base before flexing (C), the static position of absolute children (D), aspect
// ratio against stretch (E), distributed alignment of overflowing content (F, G), aspect ratios
// through flexed sizes and limits (H), baselines with negative margins (I), percentages of
// content-sized boxes (J), baselines of reversed, wrapping and scrolling boxes (K), the sizes
// and lines of wrapping columns (L), aspect ratios with the automatic minimum size (M), absolute
// boxes between and without insets (N), percentage bases and insets of content-sized boxes (O).
TEST(FlexReduced, EachOnceDifferingTreeMatchesTheBrowserWithinHalfAPixel)
{
    for (MinSize const min : both_settings) {
        auto const setting = kovex::core::enum_name(min, min_size_names);
        auto const cases = load_reduced(min);
        ASSERT_TRUE(cases) << setting << ": " << cases.error().message;
        // Guards against a file that lost its cases, with which the loop would pass without
        // checking anything.
        EXPECT_GE(cases->size(), 30u) << setting;
        for (std::size_t i = 0; i < cases->size(); ++i) {
            auto const& [fault, tree, browser] = (*cases)[i];
            auto const missed = misses(browser, lay_out(tree));
            if (missed.empty())
                continue;
            // Does not end the test, so every differing case is reported. Only the worst node is
            // shown, and `front()` is valid because empty results were skipped above.
            ADD_FAILURE() << "min " << setting << ", case " << i << " (" << fault << "): " << missed.front().id
                          << " ours " << text_of(missed.front().ours) << " browser " << text_of(missed.front().browser);
        }
    }
}
