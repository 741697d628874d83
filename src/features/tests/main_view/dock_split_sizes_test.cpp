// Tests of the lengths a dock split gives its children: shares of the room after the handles,
// minimums kept and scaled down together, and the same lengths the framework's flex layout gives
// the split's wrappers.
#include <kovex/features/main_view/dock_split_sizes.h>

#include <kovex/core/workspace/dock_operations.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using enum core::PanelKind;

// The tabs get instance 0 and the active index is 0, so a test names just the id and the kinds.
core::DockNode island(std::uint64_t id, std::vector<core::PanelKind> kinds)
{
    core::Island node { id, {}, 0 };
    for (auto const kind : kinds)
        node.tabs.push_back(core::TabId { kind, 0 });
    return node;
}

// The split's id is 1, so the islands in the cases start at id 2 and the tree holds no id twice.
core::Split split(core::Axis axis, std::vector<std::pair<float, core::DockNode>> children)
{
    core::Split node { 1, axis, {} };
    for (auto& [share, child] : children)
        node.children.push_back({ share, std::move(child) });
    return node;
}

// It returns void because a gtest ASSERT can stand only in such a function. A failed size check
// leaves just this helper, before the loop could index past the shorter list; the caller goes on
// with its next case.
void expect_lengths(std::vector<float> const& lengths, std::vector<float> const& expected, std::string const& name)
{
    ASSERT_EQ(lengths.size(), expected.size()) << name;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_NEAR(lengths[i], expected[i], 0.01) << name << ", child " << i;
}

// One split with its expected result. The extent is the whole length along the split's axis,
// handles included; scale is the factor on the children's minimums, and lengths holds one entry
// per child.
struct Case {
    std::string name;
    core::Split split;
    float extent;
    float font_scale;
    float scale;
    std::vector<float> lengths;
};

std::vector<Case> cases()
{
    // This split serves the first and the last case. A handle takes 4, so 600 leaves 596, or 298
    // for each half; an extent of 3 leaves nothing to share, and the children then keep 240 each
    // at scale 1. In the 700 case the minimums 420 and 450 add up to 870 against a room of 696,
    // hence 696 / 870 = 0.8. With shares 0.9 and 0.1 of 596, the second would get 59.6, so it is
    // held at 240 and the first takes the remaining 356.
    auto const watchlists
        = split(core::Axis::Row, { { 0.5F, island(2, { Watchlist }) }, { 0.5F, island(3, { Watchlist }) } });
    return {
        { "even shares of the room after the handle", watchlists, 600, 1, 1, { 298, 298 } },
        { "too small for both minimums: scaled to 336 and 360",
            split(core::Axis::Row, { { 0.5F, island(2, { Chart }) }, { 0.5F, island(3, { OptionChain }) } }), 700, 1,
            0.8F, { 336, 360 } },
        { "a small share held at its minimum, the rest to the other",
            split(core::Axis::Row, { { 0.9F, island(2, { Watchlist }) }, { 0.1F, island(3, { Watchlist }) } }), 600, 1,
            1, { 356, 240 } },
        { "minimums at the font scale",
            split(core::Axis::Row, { { 0.9F, island(2, { Watchlist }) }, { 0.1F, island(3, { Watchlist }) } }), 600,
            0.85F, 1, { 392, 204 } },
        { "heights with the tab strip along a column",
            split(core::Axis::Column, { { 0.5F, island(2, { Chart }) }, { 0.5F, island(3, { Positions }) } }), 500, 1,
            1, { 273, 223 } },
        { "three children, a nested split at the sum of its own",
            split(core::Axis::Row,
                { { 0.2F, island(2, { Positions }) },
                    { 0.5F,
                        split(core::Axis::Column,
                            { { 0.5F, island(4, { Chart }) }, { 0.5F, island(5, { OptionChain }) } }) },
                    { 0.3F, island(3, { Watchlist }) } }),
            1208, 1, 1, { 240, 600, 360 } },
        { "a child without a share stays at its minimum",
            split(core::Axis::Row, { { 1, island(2, { Watchlist }) }, { 0, island(3, { Positions }) } }), 600, 1, 1,
            { 376, 220 } },
        { "no room after the handles: the full minimums", watchlists, 3, 1, 1, { 240, 240 } },
    };
}

TEST(DockSplitSizes, SharesTheRoomAfterTheHandlesAboveEachMinimum)
{
    // The scale is compared within 1e-6, far tighter than the lengths, since an error in it is
    // multiplied by minimums of several hundred pixels.
    for (auto const& [name, node, extent, font_scale, scale, lengths] : cases()) {
        EXPECT_NEAR(split_min_scale(node, extent, font_scale), scale, 1e-6) << name;
        expect_lengths(split_child_lengths(node, extent, font_scale), lengths, name);
    }
}

TEST(DockSplitSizes, NothingWithoutAnExtent)
{
    // The split is copied out, because the vector that cases() returns ends with this statement.
    auto const node = cases().front().split;
    EXPECT_TRUE(split_child_lengths(node, std::nullopt, 1).empty());
    // Without an extent the minimums stay unscaled, so the factor is 1 and not 0.
    EXPECT_EQ(split_min_scale(node, std::nullopt, 1), 1);
    // A split without children has no lengths either, even when its extent is known.
    EXPECT_TRUE(split_child_lengths(core::Split { 1, core::Axis::Row, {} }, 600.0F, 1).empty());
}

// The split element's children as the dock lays them out: wrappers of basis 0 growing by their
// shares, held at their scaled minimums, with fixed handles between them.
gui::AnyElement split_row(core::Split const& node, float extent, float font_scale, float scale)
{
    auto row = gui::div();
    row.id("split").flex().flex_row().items_center().overflow_hidden().w(gui::px(extent)).h(gui::px(100));
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        // The handle must not shrink. Otherwise the flex layout could take room from it, and the
        // children would no longer share the extent less 4 px per handle.
        if (i > 0)
            row.child(gui::div().w(gui::px(SPLIT_HANDLE)).h_full().flex_shrink_0());
        auto const& child = node.children[i];
        // The minimum is scaled before the layout sees it. At full size, 420 and 450 would
        // overflow a room of 696 and the wrappers could not match the computed lengths.
        auto const minimum = core::dock_min_size(child.node, font_scale).width * scale;
        // With a basis of 0 the whole room is handed out by growth. In flexbox, growth factors
        // that sum below 1 give out just that fraction of the free space; after a child of share
        // 0.1 is held at its minimum, 0.9 would remain, and the factor of 100 makes it 90.
        row.child(gui::div()
                      .id(gui::ElementId("child", i))
                      .flex()
                      .flex_basis(gui::px(0))
                      .flex_grow(child.size * 100)
                      .flex_shrink(1)
                      .min_w(gui::px(minimum))
                      .h_full());
    }
    return gui::AnyElement(std::move(row));
}

// A view around split_row, since the test window takes a view and not a bare element. It owns its
// copy of the split.
struct SplitPage {
    core::Split node;
    float extent;
    float font_scale;
    float scale;

    gui::AnyElement render(gui::Window&, gui::Context<SplitPage>&)
    {
        return split_row(node, extent, font_scale, scale);
    }
};

TEST(DockSplitSizes, AgreesWithTheFlexLayoutOfTheSplitsWrappers)
{
    for (auto const& [name, node, extent, font_scale, scale, lengths] : cases()) {
        // split_row lays out widths alone, so the column case is left out, and so is the extent of
        // 3, where two minimums of 240 cannot fit.
        if (node.axis != core::Axis::Row || extent < 100)
            continue;
        gui::TestApp t;
        auto page = t.app().new_entity(SplitPage { node, extent, font_scale, scale });
        // The window is 1400 wide, so that the widest row, 1208, is not cut by it.
        auto& window = t.open_window({ 1400, 200 }, gui::AnyView(page));
        // The bounds exist only after the window has been laid out, so pending work runs first.
        t.run_until_parked();
        std::vector<float> laid_out;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            auto const bounds = t.bounds(window, gui::ElementId("child", i));
            // This ASSERT sits in the test body, so a missing wrapper ends the test, the later
            // cases included.
            ASSERT_TRUE(bounds) << name;
            laid_out.push_back(bounds->size.width);
        }
        expect_lengths(split_child_lengths(node, extent, font_scale), laid_out, name);
    }
}

} // namespace
} // namespace kovex::features
