// The layout engine: flex and block formatting, positioning, measured leaves and robustness.
#include <gui/layout.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace gui {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Bounds. Without it a failed comparison would not show the four numbers by name.
void PrintTo(Bounds const& bounds, std::ostream* out)
{
    *out << "{x " << bounds.origin.x << ", y " << bounds.origin.y << ", w " << bounds.size.width << ", h "
         << bounds.size.height << "}";
}

} // namespace gui

using namespace gui;

namespace {

LayoutLength px(float value)
{
    return LayoutLength::pixels(value);
}

// A share of the parent's size: fr(0.25f) is a quarter.
LayoutLength fr(float value)
{
    return LayoutLength::fraction(value);
}

Size<AvailableSpace> space(float width, float height)
{
    return { AvailableSpace::definite(width), AvailableSpace::definite(height) };
}

Size<AvailableSpace> max_content()
{
    return { AvailableSpace::max_content(), AvailableSpace::max_content() };
}

// Only the size is set. The item may still shrink, so in a flex row that is too narrow it ends up
// below this width unless flex_shrink is 0.
LayoutStyle sized(float width, float height)
{
    LayoutStyle style;
    style.size = { px(width), px(height) };
    return style;
}

// The size stays automatic, so the container fits its content or is stretched by its parent;
// with_size fixes it.
LayoutStyle flex(FlexDirection direction = FlexDirection::Row)
{
    LayoutStyle style;
    style.display = Display::Flex;
    style.flex_direction = direction;
    return style;
}

LayoutStyle width_only(float width)
{
    LayoutStyle style;
    style.size.width = px(width);
    return style;
}

LayoutStyle height_only(float height)
{
    LayoutStyle style;
    style.size.height = px(height);
    return style;
}

// Takes the style by value, so the caller's own style stays as it was.
LayoutStyle with_size(LayoutStyle style, float width, float height)
{
    style.size = { px(width), px(height) };
    return style;
}

// The children's ids have to exist already, so the tests build each tree from the leaves up and
// compute the root last.
LayoutId node(LayoutEngine& engine, LayoutStyle const& style, std::vector<LayoutId> const& children = {})
{
    return engine.request_layout(style, children);
}

// A text-like leaf: `width` of content on one line `line_height` tall, wrapping at the known or
// definite width, never narrower than its longest word.
MeasureFn text(float width, float line_height, float longest_word, int* calls = nullptr)
{
    // Everything is captured by value, the `calls` pointer included, so the counter it points to
    // has to outlive the last measurement.
    return [=](Size<std::optional<float>> known, Size<AvailableSpace> available) {
        if (calls)
            ++*calls;
        // With neither a known width nor a definite or min-content room, this stays the full
        // width: the max-content case, one line.
        float wrap_at = width;
        if (known.width)
            wrap_at = *known.width;
        else if (available.width.kind == AvailableSpace::Kind::Definite)
            wrap_at = std::min(width, available.width.value);
        else if (available.width.kind == AvailableSpace::Kind::MinContent)
            wrap_at = longest_word;
        // Held at the longest word even when the known width is less. Such a leaf then reports the
        // width it was told but counts its lines at the word's width.
        wrap_at = std::max(wrap_at, longest_word);
        // Lines are counted by width alone: 300 px wrapped at 100 makes 3 lines, 100 px wrapped at
        // 62 makes 2.
        float const lines = std::ceil(width / wrap_at);
        // The baseline lies at 0.8 of the line height, so 16 px down for a 20 px line.
        return MeasuredSize { { known.width.value_or(std::min(width, wrap_at)), lines * line_height },
            line_height * 0.8f };
    };
}

// Compares each number to within a thousandth of a pixel, since sums of fractions in float need
// not come out exact.
void expect_bounds(Bounds actual, Bounds expected, std::string const& what)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << what;
}

} // namespace

TEST(LayoutFlex, RowCentresChildrenAndTakesTheTallestHeight)
{
    LayoutEngine engine;
    auto short_child = node(engine, sized(20, 10));
    auto tall_child = node(engine, sized(20, 30));
    auto row_style = flex();
    row_style.align_items = AlignItems::Center;
    auto row = node(engine, row_style, { short_child, tall_child });
    engine.compute_layout(row, space(500, 500));

    // The row has no height of its own and takes the tall child's 30. The short child then lies
    // from 10 to 20, centred on the same 15.
    EXPECT_FLOAT_EQ(engine.layout_bounds(row).size.height, 30);
    EXPECT_FLOAT_EQ(engine.layout_bounds(short_child).center().y, 15);
    EXPECT_FLOAT_EQ(engine.layout_bounds(tall_child).center().y, 15);
}

TEST(LayoutFlex, ColumnStretchesChildrenOfAutoWidthOnly)
{
    LayoutEngine engine;
    // An empty leaf with no size: any width it gets comes from being stretched.
    auto automatic = node(engine, {});
    LayoutStyle fixed;
    fixed.size.width = px(50);
    auto narrow = node(engine, fixed);
    auto column = node(engine, with_size(flex(FlexDirection::Column), 200, 100), { automatic, narrow });
    engine.compute_layout(column, space(800, 600));

    EXPECT_FLOAT_EQ(engine.layout_bounds(automatic).size.width, 200);
    EXPECT_FLOAT_EQ(engine.layout_bounds(narrow).size.width, 50);
}

// The row is 100 tall. End puts the bottoms on its lower edge, 100 - 10 = 90 and 100 - 30 = 70,
// and Center gives half the space left, 45 and 35. Stretch looks like Start here, because both
// children have a height of their own.
TEST(LayoutFlex, AlignItemsPlacesChildrenOnTheCrossAxis)
{
    struct Case {
        std::optional<AlignItems> align;
        float short_y;
        float short_height;
        float tall_y;
    };
    for (auto [align, short_y, short_height, tall_y] : std::array<Case, 5> { {
             { AlignItems::Start, 0, 10, 0 },
             { AlignItems::End, 90, 10, 70 },
             { AlignItems::Center, 45, 10, 35 },
             { std::nullopt, 0, 10, 0 }, // stretch, but only children of auto height
             { AlignItems::Stretch, 0, 10, 0 },
         } }) {
        LayoutEngine engine;
        auto short_child = node(engine, sized(20, 10));
        auto tall_child = node(engine, sized(20, 30));
        auto row_style = with_size(flex(), 300, 100);
        row_style.align_items = align;
        auto row = node(engine, row_style, { short_child, tall_child });
        engine.compute_layout(row, space(500, 500));
        // An unset alignment is shown as -1, to tell it from the real values.
        auto const name = "align " + std::to_string(align ? int(*align) : -1);
        EXPECT_FLOAT_EQ(engine.layout_bounds(short_child).origin.y, short_y) << name;
        EXPECT_FLOAT_EQ(engine.layout_bounds(short_child).size.height, short_height) << name;
        EXPECT_FLOAT_EQ(engine.layout_bounds(tall_child).origin.y, tall_y) << name;
    }
}

// Four reasons for a child's height in a row 100 tall: stretched fully, stretched up to its
// maximum, moved by its own alignment, and kept from stretching by an automatic margin.
TEST(LayoutFlex, StretchFillsTheLineAndRespectsLimitsAndAlignSelf)
{
    LayoutEngine engine;
    auto stretched = node(engine, {});
    LayoutStyle limited;
    limited.max_size.height = px(40);
    auto capped = node(engine, limited);
    LayoutStyle self_end = sized(10, 10);
    self_end.align_self = AlignItems::End;
    auto at_end = node(engine, self_end);
    LayoutStyle auto_margin;
    auto_margin.margin.top = LayoutLength::automatic();
    auto not_stretched = node(engine, auto_margin);
    auto row = node(engine, with_size(flex(), 300, 100), { stretched, capped, at_end, not_stretched });
    engine.compute_layout(row, space(500, 500));

    EXPECT_FLOAT_EQ(engine.layout_bounds(stretched).size.height, 100);
    EXPECT_FLOAT_EQ(engine.layout_bounds(capped).size.height, 40);
    EXPECT_FLOAT_EQ(engine.layout_bounds(at_end).origin.y, 90);
    EXPECT_FLOAT_EQ(engine.layout_bounds(not_stretched).size.height, 0);
    // An automatic margin rules out stretching, so the empty box stays 0 tall. Being the only
    // automatic one, its top margin takes all 100 px and pushes the box to the bottom.
    EXPECT_FLOAT_EQ(engine.layout_bounds(not_stretched).origin.y, 100);
}

TEST(LayoutFlex, GrowSharesFreeSpaceByFactor)
{
    struct Case {
        float row_width;
        float first_grow;
        float second_grow;
        float first_width;
        float second_width;
    };
    // Only the ratio of the factors matters once they sum to 1 or more: 37.5 and 12.5 split 400
    // into 300 and 100. With 0.25 and 0.25 just half of the 400 is handed out, 100 each, and the
    // rest of the row stays empty.
    for (auto [row_width, first_grow, second_grow, first_width, second_width] : std::array<Case, 5> { {
             { 596, 50, 50, 298, 298 },
             { 400, 0.25f, 0.75f, 100, 300 },
             { 400, 37.5f, 12.5f, 300, 100 },
             { 400, 0.25f, 0.25f, 100, 100 }, // factors summing below 1 hand out only that share
             { 400, 1, 0, 400, 0 },
         } }) {
        LayoutEngine engine;
        LayoutStyle first;
        // With a basis of 0 the whole row is free space, so the widths come from the grow factors
        // alone.
        first.flex_basis = px(0);
        first.flex_grow = first_grow;
        LayoutStyle second = first;
        second.flex_grow = second_grow;
        auto a = node(engine, first);
        auto b = node(engine, second);
        auto row = node(engine, with_size(flex(), row_width, 50), { a, b });
        engine.compute_layout(row, space(1000, 1000));
        auto const name = "width " + std::to_string(row_width) + " grow " + std::to_string(first_grow) + "/"
            + std::to_string(second_grow);
        EXPECT_FLOAT_EQ(engine.layout_bounds(a).size.width, first_width) << name;
        EXPECT_FLOAT_EQ(engine.layout_bounds(b).size.width, second_width) << name;
        EXPECT_FLOAT_EQ(engine.layout_bounds(b).origin.x, first_width) << name;
    }
}

// The bases of 300 each overflow the row by 300. An even cut would leave 150 each, but the first
// stops at its minimum of 200, and the second gives up the other 50 and ends at 100.
TEST(LayoutFlex, MinSizeWinsOverShrinkingAndTheRestShrinksFurther)
{
    LayoutEngine engine;
    LayoutStyle floor;
    floor.flex_basis = px(300);
    floor.min_size.width = px(200);
    LayoutStyle sibling;
    sibling.flex_basis = px(300);
    auto a = node(engine, floor);
    auto b = node(engine, sibling);
    auto row = node(engine, with_size(flex(), 300, 50), { a, b });
    engine.compute_layout(row, space(1000, 1000));

    EXPECT_FLOAT_EQ(engine.layout_bounds(a).size.width, 200);
    EXPECT_FLOAT_EQ(engine.layout_bounds(b).size.width, 100);
}

// An even split of 300 would give 150 each. The first is held at 50, and the 100 it cannot take go
// to the second, which reaches 250.
TEST(LayoutFlex, MaxSizeFreezesAGrowingItemAndPassesTheSpaceOn)
{
    LayoutEngine engine;
    LayoutStyle capped;
    capped.flex_basis = px(0);
    capped.flex_grow = 1;
    capped.max_size.width = px(50);
    LayoutStyle open = capped;
    // Clears the limit copied from `capped`, so the two items differ in nothing else.
    open.max_size.width = LayoutLength::automatic();
    auto a = node(engine, capped);
    auto b = node(engine, open);
    auto row = node(engine, with_size(flex(), 300, 50), { a, b });
    engine.compute_layout(row, space(1000, 1000));

    EXPECT_FLOAT_EQ(engine.layout_bounds(a).size.width, 50);
    EXPECT_FLOAT_EQ(engine.layout_bounds(b).size.width, 250);
}

// The items are 200 px too wide. The cut is shared by basis, 100 to 300, so the first loses 50 and
// the second 150; an equal cut would have left the first with nothing.
TEST(LayoutFlex, ShrinkIsWeightedByFlexBasis)
{
    LayoutEngine engine;
    LayoutStyle small;
    small.flex_basis = px(100);
    LayoutStyle large;
    large.flex_basis = px(300);
    auto a = node(engine, small);
    auto b = node(engine, large);
    auto row = node(engine, with_size(flex(), 200, 50), { a, b });
    engine.compute_layout(row, space(1000, 1000));

    EXPECT_FLOAT_EQ(engine.layout_bounds(a).size.width, 50);
    EXPECT_FLOAT_EQ(engine.layout_bounds(b).size.width, 150);
}

// Two bases of 100 in a row of 100 would shrink to 50 each. Visible text does not go below its
// longest word of 80, so its sibling takes the other 20; clipped text has no such floor and
// reaches 50.
TEST(LayoutFlex, AutomaticMinimumIsTheMinContentSizeUnlessOverflowIsClipped)
{
    struct Case {
        Overflow overflow;
        float text_width;
    };
    for (auto [overflow, text_width] : std::array<Case, 2> { {
             { Overflow::Visible, 80 },
             { Overflow::Hidden, 50 },
         } }) {
        LayoutEngine engine;
        LayoutStyle text_style;
        text_style.overflow.x = overflow;
        text_style.flex_basis = px(100);
        auto label = engine.request_measured_layout(text_style, text(300, 20, 80));
        LayoutStyle sibling;
        sibling.flex_basis = px(100);
        auto other = node(engine, sibling);
        auto row = node(engine, with_size(flex(), 100, 50), { label, other });
        engine.compute_layout(row, space(1000, 1000));
        EXPECT_FLOAT_EQ(engine.layout_bounds(label).size.width, text_width) << "overflow " << int(overflow);
    }
}

// Padding comes off first: 400 - 20 leaves 380 inside, and a quarter of that is 95. Taken from the
// outer width it would be 100.
TEST(LayoutFlex, PercentBasisIsAFractionOfTheInnerMainSize)
{
    LayoutEngine engine;
    LayoutStyle quarter;
    quarter.flex_basis = fr(0.25f);
    auto a = node(engine, quarter);
    auto row_style = with_size(flex(), 400, 50);
    row_style.padding.left = px(10);
    row_style.padding.right = px(10);
    auto row = node(engine, row_style, { a });
    engine.compute_layout(row, space(1000, 1000));

    EXPECT_FLOAT_EQ(engine.layout_bounds(a).size.width, 95);
    EXPECT_FLOAT_EQ(engine.layout_bounds(a).origin.x, 10);
}

TEST(LayoutFlex, WrapBreaksLinesWithSeparateColumnAndRowGaps)
{
    // Four 100 px cells and three 8 px gaps take exactly 424 px.
    LayoutEngine engine;
    std::vector<LayoutId> cells;
    for (int i = 0; i < 8; ++i)
        cells.push_back(node(engine, sized(100, 20)));
    // The gap is given as width, then height: 8 px between columns and 4 px between rows.
    auto row_style = flex();
    row_style.size.width = px(424);
    row_style.flex_wrap = FlexWrap::Wrap;
    row_style.gap = { px(8), px(4) };
    auto row = node(engine, row_style, cells);
    engine.compute_layout(row, space(1000, 1000));

    std::array<float, 4> const columns { 0, 108, 216, 324 };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto const bounds = engine.layout_bounds(cells[i]);
        EXPECT_FLOAT_EQ(bounds.origin.x, columns[i % 4]) << "cell " << i;
        // The second line starts below a 20 px cell and a 4 px gap, at 24, and ends at 44, the
        // row's height.
        EXPECT_FLOAT_EQ(bounds.origin.y, i < 4 ? 0 : 24) << "cell " << i;
    }
    EXPECT_FLOAT_EQ(engine.layout_bounds(row).size.height, 44);
}

// The cells alone, 400 px, would fit into 420, but with three gaps of 8 they need 424. The fourth
// cell therefore starts a new line.
TEST(LayoutFlex, WrapCountsTheGapsWhenBreakingLines)
{
    LayoutEngine engine;
    std::vector<LayoutId> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(node(engine, sized(100, 20)));
    auto row_style = flex();
    row_style.size.width = px(420);
    row_style.flex_wrap = FlexWrap::Wrap;
    row_style.gap = { px(8), px(4) };
    auto row = node(engine, row_style, cells);
    engine.compute_layout(row, space(1000, 1000));
    EXPECT_FLOAT_EQ(engine.layout_bounds(cells[2]).origin.x, 216);
    EXPECT_FLOAT_EQ(engine.layout_bounds(cells[3]).origin.x, 0);
    EXPECT_FLOAT_EQ(engine.layout_bounds(cells[3]).origin.y, 24);
}

TEST(LayoutFlex, FixedWidthItemsWithoutContentShrinkButContentHoldsItsMinimum)
{
    LayoutEngine engine;
    auto empty = node(engine, sized(300, 10));
    // Measures 120 by 10 whatever room it is offered, so this content cannot be wrapped narrower.
    auto text = engine.request_measured_layout(LayoutStyle {}, [](Size<std::optional<float>>, Size<AvailableSpace>) {
        return MeasuredSize { { 120, 10 }, std::nullopt };
    });
    auto wrapper_style = sized(300, 10);
    wrapper_style.display = Display::Flex;
    std::vector<LayoutId> wrapped { text };
    auto holds = node(engine, wrapper_style, wrapped);
    auto row_style = flex();
    row_style.size.width = px(200);
    std::vector<LayoutId> items { empty, holds };
    auto row = node(engine, row_style, items);
    engine.compute_layout(row, space(1000, 1000));
    // Both shrink by the same share of their 300 px basis; the one holding content stops at 120.
    EXPECT_FLOAT_EQ(engine.layout_bounds(holds).size.width, 120);
    // The bases are 400 px too wide, and an even cut would leave 100 each. The box with content is
    // held at 120, so the empty one, whose own minimum is 0, gives up another 20.
    EXPECT_FLOAT_EQ(engine.layout_bounds(empty).size.width, 80);
}

// Two cells of 100 fit into 250, so the third starts a second line. Reversed wrapping puts the
// cross start at the bottom: the first line lies at 100 - 20 = 80, the second above it at 60.
// Within a line the cells still run from the left.
TEST(LayoutFlex, WrapReverseStacksLinesFromTheCrossEnd)
{
    LayoutEngine engine;
    std::vector<LayoutId> cells;
    for (int i = 0; i < 3; ++i)
        cells.push_back(node(engine, sized(100, 20)));
    auto row_style = with_size(flex(), 250, 100);
    row_style.flex_wrap = FlexWrap::WrapReverse;
    row_style.align_content = AlignContent::Start;
    auto row = node(engine, row_style, cells);
    engine.compute_layout(row, space(1000, 1000));

    expect_bounds(engine.layout_bounds(cells[0]), { { 0, 80 }, { 100, 20 } }, "first line");
    expect_bounds(engine.layout_bounds(cells[2]), { { 0, 60 }, { 100, 20 } }, "second line");
}

// The cells have no height, so both lines start at 0 and share the 100 px evenly. The cells are
// then stretched to their line's 50, which shows that lines grow before the items in them are
// stretched.
TEST(LayoutFlex, AlignContentStretchSharesLeftoverCrossSpaceAmongLines)
{
    LayoutEngine engine;
    std::vector<LayoutId> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(node(engine, width_only(100)));
    auto row_style = with_size(flex(), 250, 100);
    row_style.flex_wrap = FlexWrap::Wrap;
    auto row = node(engine, row_style, cells);
    engine.compute_layout(row, space(1000, 1000));

    expect_bounds(engine.layout_bounds(cells[0]), { { 0, 0 }, { 100, 50 } }, "first line");
    expect_bounds(engine.layout_bounds(cells[3]), { { 100, 50 }, { 100, 50 } }, "second line");
}

TEST(LayoutFlex, AlignContentPlacesLinesInTheCrossSpace)
{
    struct Case {
        AlignContent align;
        float first_y;
        float second_y;
    };
    for (auto [align, first_y, second_y] : std::array<Case, 6> { {
             { AlignContent::Start, 0, 20 },
             { AlignContent::End, 60, 80 },
             { AlignContent::Center, 30, 50 },
             { AlignContent::SpaceBetween, 0, 80 },
             { AlignContent::SpaceAround, 15, 65 },
             { AlignContent::SpaceEvenly, 20, 60 },
         } }) {
        LayoutEngine engine;
        std::vector<LayoutId> cells;
        for (int i = 0; i < 4; ++i)
            cells.push_back(node(engine, sized(100, 20)));
        auto row_style = with_size(flex(), 250, 100);
        row_style.flex_wrap = FlexWrap::Wrap;
        row_style.align_content = align;
        auto row = node(engine, row_style, cells);
        engine.compute_layout(row, space(1000, 1000));
        // Cells 0 and 2 are the first of their lines, since two cells of 100 fit into a width of
        // 250.
        EXPECT_FLOAT_EQ(engine.layout_bounds(cells[0]).origin.y, first_y) << "align content " << int(align);
        EXPECT_FLOAT_EQ(engine.layout_bounds(cells[2]).origin.y, second_y) << "align content " << int(align);
    }
}

// Three cells of 50 leave 150 of the 300 px. SpaceBetween makes two gaps of 75, SpaceAround gives
// each cell 50, half on either side, and SpaceEvenly makes four gaps of 37.5, so the second cell
// lies at 37.5 + 50 + 37.5 = 125.
TEST(LayoutFlex, JustifyContentDistributesFreeSpace)
{
    struct Case {
        JustifyContent justify;
        std::array<float, 3> x;
    };
    for (auto [justify, x] : std::array<Case, 6> { {
             { JustifyContent::Start, { 0, 50, 100 } },
             { JustifyContent::End, { 150, 200, 250 } },
             { JustifyContent::Center, { 75, 125, 175 } },
             { JustifyContent::SpaceBetween, { 0, 125, 250 } },
             { JustifyContent::SpaceAround, { 25, 125, 225 } },
             { JustifyContent::SpaceEvenly, { 37.5f, 125, 212.5f } },
         } }) {
        LayoutEngine engine;
        std::vector<LayoutId> cells;
        for (int i = 0; i < 3; ++i)
            cells.push_back(node(engine, sized(50, 20)));
        auto row_style = with_size(flex(), 300, 50);
        row_style.justify_content = justify;
        auto row = node(engine, row_style, cells);
        engine.compute_layout(row, space(1000, 1000));
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(engine.layout_bounds(cells[i]).origin.x, x[i])
                << "justify " << int(justify) << " cell " << i;
    }
}

// A reversed direction moves the start to the far end: the first child lies at 300 - 50 = 250 and
// the second before it at 150. End then packs both against the left, with the second child at 0
// and the first after it at 100.
TEST(LayoutFlex, ReverseDirectionsStartFromTheOtherEnd)
{
    struct Case {
        FlexDirection direction;
        JustifyContent justify;
        Point<float> first;
        Point<float> second;
    };
    for (auto [direction, justify, first, second] : std::array<Case, 4> { {
             { FlexDirection::RowReverse, JustifyContent::Start, { 250, 0 }, { 150, 0 } },
             { FlexDirection::RowReverse, JustifyContent::End, { 100, 0 }, { 0, 0 } },
             { FlexDirection::ColumnReverse, JustifyContent::Start, { 0, 250 }, { 0, 150 } },
             { FlexDirection::Column, JustifyContent::Start, { 0, 0 }, { 0, 50 } },
         } }) {
        LayoutEngine engine;
        auto a = node(engine, sized(50, 50));
        auto b = node(engine, sized(100, 100));
        auto style = with_size(flex(direction), 300, 300);
        style.justify_content = justify;
        // Holds the cross position at 0, so that each expected point tests the main axis only.
        style.align_items = AlignItems::Start;
        auto container = node(engine, style, { a, b });
        engine.compute_layout(container, space(1000, 1000));
        auto const name = "direction " + std::to_string(int(direction)) + " justify " + std::to_string(int(justify));
        EXPECT_EQ(engine.layout_bounds(a).origin, first) << name;
        EXPECT_EQ(engine.layout_bounds(b).origin, second) << name;
    }
}

// A size covers padding and border: the container stays 200 by 100, and its content loses 12 on
// every side, which leaves 176 by 76. The child fills that by growing along the row and stretching
// across it.
TEST(LayoutFlex, PaddingAndBorderShrinkTheContentBox)
{
    LayoutEngine engine;
    LayoutStyle filler;
    filler.flex_grow = 1;
    auto child = node(engine, filler);
    auto style = with_size(flex(), 200, 100);
    style.padding = Edges<LayoutLength>::all(px(10));
    style.border = Edges<float>::all(2);
    auto container = node(engine, style, { child });
    engine.compute_layout(container, space(1000, 1000));

    expect_bounds(engine.layout_bounds(child), { { 12, 12 }, { 176, 76 } }, "child");
    expect_bounds(engine.layout_bounds(container), { { 0, 0 }, { 200, 100 } }, "container");
}

// The free space goes to automatic margins first, so justify-content finds nothing left to place.
// The 150 px across and 50 px down are halved, which puts the child at (75, 25) despite
// JustifyContent::End.
TEST(LayoutFlex, AutoMarginsAbsorbFreeSpaceBeforeJustify)
{
    LayoutEngine engine;
    auto centred_style = sized(50, 50);
    centred_style.margin = Edges<LayoutLength>::all(LayoutLength::automatic());
    auto centred = node(engine, centred_style);
    auto style = with_size(flex(), 200, 100);
    style.justify_content = JustifyContent::End;
    auto container = node(engine, style, { centred });
    engine.compute_layout(container, space(1000, 1000));
    EXPECT_EQ(engine.layout_bounds(centred).origin, (Point<float> { 75, 25 }));

    LayoutEngine pushed_engine;
    auto left = node(pushed_engine, sized(50, 50));
    auto right_style = sized(50, 50);
    // One automatic margin on the left takes all 200 free pixels and pushes the box to the right
    // end, at 250.
    right_style.margin.left = LayoutLength::automatic();
    auto right = node(pushed_engine, right_style);
    auto toolbar = node(pushed_engine, with_size(flex(), 300, 50), { left, right });
    pushed_engine.compute_layout(toolbar, space(1000, 1000));
    EXPECT_FLOAT_EQ(pushed_engine.layout_bounds(right).origin.x, 250);
}

// The second box starts 10 px before the first one ends, at 40, and 5 px above the row. The margin
// also counts in the row's own width: 50 - 10 + 50 = 90.
TEST(LayoutFlex, NegativeMarginsPullItemsTogether)
{
    LayoutEngine engine;
    auto a = node(engine, sized(50, 20));
    auto overlapping_style = sized(50, 20);
    overlapping_style.margin.left = px(-10);
    overlapping_style.margin.top = px(-5);
    auto b = node(engine, overlapping_style);
    auto row_style = flex();
    row_style.align_items = AlignItems::Start;
    auto row = node(engine, row_style, { a, b });
    engine.compute_layout(row, space(1000, 1000));

    EXPECT_EQ(engine.layout_bounds(b).origin, (Point<float> { 40, -5 }));
    EXPECT_FLOAT_EQ(engine.layout_bounds(row).size.width, 90);
}

TEST(LayoutFlex, AutoSizedContainerFitsItsContent)
{
    LayoutEngine engine;
    auto a = node(engine, sized(30, 10));
    LayoutStyle spaced = sized(40, 25);
    spaced.margin.left = px(5);
    auto b = node(engine, spaced);
    auto style = flex();
    style.padding = Edges<LayoutLength>::all(px(2));
    auto row = node(engine, style, { a, b });
    engine.compute_layout(row, max_content());
    // The width is the items, the margin and the padding, 30 + 5 + 40 + 4 = 79. The height is the
    // taller item with its padding, 25 + 4 = 29.
    expect_bounds(engine.layout_bounds(row), { { 0, 0 }, { 79, 29 } }, "row");

    LayoutStyle column_style = flex(FlexDirection::Column);
    column_style.gap.height = px(3);
    LayoutEngine column_engine;
    auto c = node(column_engine, sized(30, 10));
    auto d = node(column_engine, sized(40, 25));
    auto column = node(column_engine, column_style, { c, d });
    column_engine.compute_layout(column, max_content());
    // Along the column the heights and the gap add up, 10 + 3 + 25 = 38, while the width is that
    // of the widest item.
    expect_bounds(column_engine.layout_bounds(column), { { 0, 0 }, { 40, 38 } }, "column");
}

// The row would be 300 by 10 by its content, and its limits make that 120 by 40. The other box
// asks for 50 with a maximum of 60 and a minimum of 80: the maximum is applied first and the
// minimum last, so it gets 80.
TEST(LayoutFlex, LimitsClampAutoSizesAndMinimumWinsOverMaximum)
{
    LayoutEngine engine;
    auto a = node(engine, sized(300, 10));
    LayoutStyle capped = flex();
    capped.max_size.width = px(120);
    capped.min_size.height = px(40);
    auto row = node(engine, capped, { a });
    LayoutStyle contradictory = sized(50, 50);
    contradictory.min_size.width = px(80);
    contradictory.max_size.width = px(60);
    auto b = node(engine, contradictory);
    auto column_style = flex(FlexDirection::Column);
    // Without this the column would stretch its children, and an automatic width would not show
    // what the content asked for.
    column_style.align_items = AlignItems::Start;
    auto column = node(engine, column_style, { row, b });
    engine.compute_layout(column, max_content());

    EXPECT_EQ(engine.layout_bounds(row).size, (Size<float> { 120, 40 }));
    EXPECT_FLOAT_EQ(engine.layout_bounds(b).size.width, 80);
}

TEST(LayoutFlex, AutoWidthRowFitsItsItemsContentIntoTheAvailableWidth)
{
    // Two texts of 300 px that wrap down to 40 px: the row takes the 400 px it is given and they
    // shrink to share it. Its size comes from what the content asks for, not from the bases:
    // bases of 300 px with no content give a row of no width.
    LayoutEngine engine;
    auto a = engine.request_measured_layout({}, text(300, 10, 40));
    auto b = engine.request_measured_layout({}, text(300, 10, 40));
    auto row = node(engine, flex(), { a, b });
    LayoutStyle empty_basis;
    empty_basis.flex_basis = px(300);
    auto c = node(engine, empty_basis);
    auto empty_row_style = flex();
    // Keeps the column from stretching this row to 400 px, which would hide its own width of 0.
    empty_row_style.align_self = AlignItems::Start;
    auto empty_row = node(engine, empty_row_style, { c });
    auto column = node(engine, flex(FlexDirection::Column), { row, empty_row });
    engine.compute_layout(column, space(400, 100));

    EXPECT_FLOAT_EQ(engine.layout_bounds(row).size.width, 400);
    // The texts ask for 600 px in a row of 400, so each gives up 100 px.
    EXPECT_FLOAT_EQ(engine.layout_bounds(a).size.width, 200);
    EXPECT_FLOAT_EQ(engine.layout_bounds(b).origin.x, 200);
    EXPECT_FLOAT_EQ(engine.layout_bounds(empty_row).size.width, 0);
}

// A fraction needs a parent size that is already settled. The root takes the whole window, and
// half of the 300 by 100 row gives 150 by 50, but half of a height that itself depends on its
// children cannot be worked out and counts as automatic.
TEST(LayoutFlex, FractionSizesResolveAgainstADefiniteParentOnly)
{
    LayoutEngine engine;
    LayoutStyle half;
    half.size = { fr(0.5f), fr(0.5f) };
    auto inner = node(engine, half);
    auto definite = node(engine, with_size(flex(), 300, 100), { inner });
    LayoutStyle half_of_auto;
    half_of_auto.size.height = fr(0.5f);
    half_of_auto.size.width = px(10);
    auto indefinite_child = node(engine, half_of_auto);
    auto content = node(engine, sized(10, 40));
    auto column_style = flex(FlexDirection::Column);
    column_style.align_items = AlignItems::Start;
    auto column = node(engine, column_style, { indefinite_child, content });
    LayoutStyle root_style; // a block: the column below it gets its height from its content
    root_style.size = { fr(1), fr(1) };
    auto root = node(engine, root_style, { definite, column });
    engine.compute_layout(root, space(800, 600));

    expect_bounds(engine.layout_bounds(root), { { 0, 0 }, { 800, 600 } }, "root takes fractions of the window");
    EXPECT_EQ(engine.layout_bounds(inner).size, (Size<float> { 150, 50 }));
    EXPECT_FLOAT_EQ(engine.layout_bounds(indefinite_child).size.height, 0) << "half of an auto height is auto";
    // The block stretches the column to its width of 800 and places it below the 100 px row. Its
    // height is the 40 px of its one child with content.
    expect_bounds(engine.layout_bounds(column), { { 0, 100 }, { 800, 40 } }, "column");
}

// Bounds are relative to the root, not to the parent. The body takes the 560 px below the header,
// the content box the 700 px beside the sidebar, and the cell adds 8 px of padding to its parent's
// (100, 40), which gives (108, 48).
TEST(LayoutFlex, NestedContainersAccumulateOffsets)
{
    LayoutEngine engine;
    auto header = node(engine, height_only(40));
    LayoutStyle sidebar_style;
    sidebar_style.size.width = px(100);
    auto sidebar = node(engine, sidebar_style);
    auto cell = node(engine, sized(20, 20));
    LayoutStyle content_style = flex(FlexDirection::Column);
    content_style.flex_grow = 1;
    content_style.padding = Edges<LayoutLength>::all(px(8));
    auto content = node(engine, content_style, { cell });
    LayoutStyle body_style = flex();
    body_style.flex_grow = 1;
    auto body = node(engine, body_style, { sidebar, content });
    auto root = node(engine, with_size(flex(FlexDirection::Column), 800, 600), { header, body });
    engine.compute_layout(root, space(800, 600));

    expect_bounds(engine.layout_bounds(header), { { 0, 0 }, { 800, 40 } }, "header");
    expect_bounds(engine.layout_bounds(body), { { 0, 40 }, { 800, 560 } }, "body");
    expect_bounds(engine.layout_bounds(sidebar), { { 0, 40 }, { 100, 560 } }, "sidebar");
    expect_bounds(engine.layout_bounds(content), { { 100, 40 }, { 700, 560 } }, "content");
    expect_bounds(engine.layout_bounds(cell), { { 108, 48 }, { 20, 20 } }, "cell");
}

// A hidden box counts neither in the row's width nor in the positions after it: the third box
// follows the first directly, at 50. Its child has a size of its own and still gets zero bounds,
// so the whole subtree drops out.
TEST(LayoutDisplay, NoneTakesNoSpaceAndHasZeroBounds)
{
    LayoutEngine engine;
    auto a = node(engine, sized(50, 20));
    auto hidden_child = node(engine, sized(10, 10));
    LayoutStyle hidden_style = sized(50, 20);
    hidden_style.display = Display::None;
    auto hidden = node(engine, hidden_style, { hidden_child });
    auto c = node(engine, sized(50, 20));
    auto row = node(engine, flex(), { a, hidden, c });
    engine.compute_layout(row, space(1000, 1000));

    EXPECT_FLOAT_EQ(engine.layout_bounds(c).origin.x, 50);
    EXPECT_FLOAT_EQ(engine.layout_bounds(row).size.width, 100);
    EXPECT_EQ(engine.layout_bounds(hidden), Bounds {});
    EXPECT_EQ(engine.layout_bounds(hidden_child), Bounds {});
}

// In a 300 px block the first child gets 300 minus its margins, 290, and lies below 4 px of
// padding and 5 px of margin, at 9. The next starts after its lower margin, 9 + 20 + 5 = 34, and
// the last at 64. Automatic margins on both sides halve the 200 px left over and centre it.
TEST(LayoutBlock, StacksChildrenAndStretchesTheirWidth)
{
    LayoutEngine engine;
    LayoutStyle first;
    first.size.height = px(20);
    first.margin = Edges<LayoutLength>::all(px(5));
    auto a = node(engine, first);
    auto b = node(engine, sized(100, 30));
    LayoutStyle centred = sized(100, 10);
    centred.margin.left = LayoutLength::automatic();
    centred.margin.right = LayoutLength::automatic();
    auto c = node(engine, centred);
    LayoutStyle block;
    block.size.width = px(300);
    block.padding.top = px(4);
    auto container = node(engine, block, { a, b, c });
    engine.compute_layout(container, space(1000, 1000));

    expect_bounds(engine.layout_bounds(a), { { 5, 9 }, { 290, 20 } }, "stretched child with margins");
    expect_bounds(engine.layout_bounds(b), { { 0, 34 }, { 100, 30 } }, "child with its own width");
    expect_bounds(engine.layout_bounds(c), { { 100, 64 }, { 100, 10 } }, "centred by auto margins");
    EXPECT_FLOAT_EQ(engine.layout_bounds(container).size.height, 74);
}

// A measured leaf with no box of its own and one with a margin, in a padded and bordered block
// that is given its width, sized by its content or laid out as a flex item: the leaves wrap at
// the content box's width and give the block its baseline.
TEST(LayoutBlock, MeasuredLeavesTakeTheContentWidth)
{
    // `room` is what the root is offered; the other three are what is expected in the root's
    // coordinates. The same block is the root itself or the one item of a flex row.
    struct Case {
        std::string name;
        bool in_flex_row;
        Size<AvailableSpace> room;
        Bounds plain;
        Bounds margined;
        Size<float> block;
    };
    // Border and padding put the content at (4, 2) and take 8 px of width. A room of 140 leaves
    // 132 for the plain leaf and 126 between the other's margins, whose top is at 2 + 20 + 1 = 23.
    // In 70 px only 62 and 56 remain, so both texts break into two lines of 20. Sized by content,
    // the wider leaf counts with its margins, 100 + 6, and the block is 114.
    std::vector<Case> const cases {
        { "given room", false, space(140, 500), { { 4, 2 }, { 132, 20 } }, { { 7, 23 }, { 126, 20 } }, { 140, 44 } },
        { "narrow room", false, space(70, 500), { { 4, 2 }, { 62, 40 } }, { { 7, 43 }, { 56, 40 } }, { 70, 84 } },
        { "content-sized", false, max_content(), { { 4, 2 }, { 106, 20 } }, { { 7, 23 }, { 100, 20 } }, { 114, 44 } },
        { "flex item", true, space(300, 500), { { 4, 2 }, { 106, 20 } }, { { 7, 23 }, { 100, 20 } }, { 114, 44 } },
    };
    for (auto const& c : cases) {
        LayoutEngine engine;
        auto plain = engine.request_measured_layout({}, text(100, 20, 30));
        LayoutStyle margin_style;
        margin_style.margin = { px(1), px(3), px(0), px(3) };
        auto margined = engine.request_measured_layout(margin_style, text(100, 20, 30));
        LayoutStyle block;
        block.padding = { px(1), px(3), px(0), px(3) };
        block.border = { 1, 1, 1, 1 };
        auto container = node(engine, block, { plain, margined });
        auto root = c.in_flex_row ? node(engine, flex(), { container }) : container;
        engine.compute_layout(root, c.room);

        expect_bounds(engine.layout_bounds(plain), c.plain, c.name + ": plain leaf");
        expect_bounds(engine.layout_bounds(margined), c.margined, c.name + ": leaf with a margin");
        EXPECT_FLOAT_EQ(engine.layout_bounds(container).size.width, c.block.width) << c.name;
        EXPECT_FLOAT_EQ(engine.layout_bounds(container).size.height, c.block.height) << c.name;
        ASSERT_TRUE(engine.first_baseline(container)) << c.name;
        // The first leaf's top inside the block is at 2, and its baseline is 16 below that.
        EXPECT_FLOAT_EQ(*engine.first_baseline(container), 2 + 16) << c.name;
    }
}

// Insets are measured from the parent's edges and may be fractions of its size or negative. With
// opposite insets and no size the box fills what is between them: 200 - 40 - 20 = 140 across and
// 100 - 10 - 30 = 60 down.
TEST(LayoutAbsolute, PositionsAgainstTheParentPaddingBox)
{
    struct Case {
        std::string name;
        Edges<LayoutLength> inset;
        Size<LayoutLength> size;
        Bounds expected;
    };
    auto const automatic = LayoutLength::automatic();
    // Edges are listed as top, right, bottom, left. In "right and bottom" the left edge is 200 -
    // 10 - 20 = 170, and the bottom inset, a tenth of the height of 100, gives 100 - 10 - 20 = 70.
    std::vector<Case> const cases {
        { "all insets zero cover the parent", Edges<LayoutLength>::all(px(0)), {}, { { 0, 0 }, { 200, 100 } } },
        { "left fraction", { automatic, automatic, automatic, fr(0.3f) }, { px(10), px(10) },
            { { 60, 0 }, { 10, 10 } } },
        { "negative top", { px(-5), automatic, automatic, automatic }, { px(10), px(10) }, { { 0, -5 }, { 10, 10 } } },
        { "right and bottom", { automatic, px(10), fr(0.1f), automatic }, { px(20), px(20) },
            { { 170, 70 }, { 20, 20 } } },
        { "size from insets", { px(10), px(20), px(30), px(40) }, {}, { { 40, 10 }, { 140, 60 } } },
    };
    for (auto const& [name, inset, size, expected] : cases) {
        LayoutEngine engine;
        LayoutStyle overlay;
        overlay.position = Position::Absolute;
        overlay.inset = inset;
        overlay.size = size;
        auto child = node(engine, overlay);
        // Comes second in the row but still starts at 0, since the overlay before it is out of the
        // flow.
        auto sibling = node(engine, sized(30, 30));
        auto parent = node(engine, with_size(flex(), 200, 100), { child, sibling });
        engine.compute_layout(parent, space(1000, 1000));
        expect_bounds(engine.layout_bounds(child), expected, name);
        EXPECT_FLOAT_EQ(engine.layout_bounds(sibling).origin.x, 0) << name << ": takes no space in the flow";
    }
}

// The right inset counts from the inside of the border, at 197. The 5 px margin and the text's own
// 60 px then put the left edge at 132. With no vertical inset the label lies where the content
// starts, just below the border.
TEST(LayoutAbsolute, InsideABlockWithBorderSizesFromContentAndMargins)
{
    LayoutEngine engine;
    LayoutStyle label_style;
    label_style.position = Position::Absolute;
    label_style.inset.right = px(0);
    label_style.margin.right = px(5);
    auto label = engine.request_measured_layout(label_style, text(60, 16, 20));
    LayoutStyle block = sized(200, 100);
    block.border = Edges<float>::all(3);
    auto parent = node(engine, block, { label });
    engine.compute_layout(parent, space(1000, 1000));

    expect_bounds(engine.layout_bounds(label), { { 132, 3 }, { 60, 16 } }, "label");
}

// An offset moves the box after the row is laid out: a tenth of 200 to the right, and up by the 4
// px of the bottom inset. The next box still starts at 50, where the first would have ended
// without the offset.
TEST(LayoutRelative, OffsetsWithoutMovingSiblings)
{
    LayoutEngine engine;
    LayoutStyle nudged = sized(50, 20);
    nudged.inset.left = fr(0.1f);
    nudged.inset.bottom = px(4);
    auto a = node(engine, nudged);
    auto b = node(engine, sized(50, 20));
    auto row_style = with_size(flex(), 200, 50);
    row_style.align_items = AlignItems::Start;
    auto row = node(engine, row_style, { a, b });
    engine.compute_layout(row, space(1000, 1000));

    EXPECT_EQ(engine.layout_bounds(a).origin, (Point<float> { 20, -4 }));
    EXPECT_EQ(engine.layout_bounds(b).origin, (Point<float> { 50, 0 }));
}

TEST(LayoutAspectRatio, DerivesTheMissingDimension)
{
    LayoutEngine engine;
    LayoutStyle wide;
    wide.size.width = px(100);
    wide.aspect_ratio = 2;
    auto image = node(engine, wide);
    LayoutStyle from_stretch;
    from_stretch.aspect_ratio = 0.5f;
    auto portrait = node(engine, from_stretch);
    auto column_style = with_size(flex(FlexDirection::Column), 40, 500);
    column_style.align_items = AlignItems::Start;
    auto column = node(engine, column_style, { image });
    auto stretched_column = node(engine, with_size(flex(FlexDirection::Column), 40, 500), { portrait });
    auto root = node(engine, flex(), { column, stretched_column });
    engine.compute_layout(root, space(1000, 1000));

    // The image stays wider than its 40 px column, because flex shrinking works along the column
    // and not across it.
    EXPECT_EQ(engine.layout_bounds(image).size, (Size<float> { 100, 50 }));
    EXPECT_EQ(engine.layout_bounds(portrait).size, (Size<float> { 40, 80 }));
}

TEST(LayoutMeasure, BaselineAlignmentUsesTheMeasuredFirstBaseline)
{
    LayoutEngine engine;
    // A leaf of fixed size that ignores the room it is offered, so that only the baselines decide
    // the positions.
    auto leaf = [](float height, float baseline) {
        return [=](Size<std::optional<float>>, Size<AvailableSpace>) {
            return MeasuredSize { { 40, height }, baseline };
        };
    };
    auto small = engine.request_measured_layout({}, leaf(20, 16));
    auto large = engine.request_measured_layout({}, leaf(40, 30));
    auto plain = node(engine, sized(10, 12)); // no baseline: its bottom edge
    auto row_style = flex();
    row_style.align_items = AlignItems::Baseline;
    auto row = node(engine, row_style, { small, large, plain });
    engine.compute_layout(row, space(1000, 1000));

    // The deepest baseline, 30, is the line the others are moved down to: 30 - 16 = 14 for the
    // small leaf, and 30 - 12 = 18 for the plain box, which uses its bottom edge.
    EXPECT_FLOAT_EQ(engine.layout_bounds(small).origin.y, 14);
    EXPECT_FLOAT_EQ(engine.layout_bounds(large).origin.y, 0);
    EXPECT_FLOAT_EQ(engine.layout_bounds(plain).origin.y, 18);
    EXPECT_FLOAT_EQ(engine.layout_bounds(row).size.height, 40);
    EXPECT_EQ(engine.first_baseline(small), 16);
    EXPECT_EQ(engine.first_baseline(row), 30) << "the first child's baseline offset by its position";
}

// The button's baseline is that of its label, 16, moved down by the padding of 6. The other text
// has its baseline at 0.8 * 40 = 32, so the button lies 10 px down.
TEST(LayoutMeasure, ContainerBaselineComesFromItsFirstChild)
{
    LayoutEngine engine;
    auto label = engine.request_measured_layout({}, text(50, 20, 50));
    LayoutStyle padded = flex(FlexDirection::Column);
    padded.padding.top = px(6);
    auto button = node(engine, padded, { label });
    auto other = engine.request_measured_layout({}, text(50, 40, 50));
    auto row_style = flex();
    row_style.align_items = AlignItems::Baseline;
    auto row = node(engine, row_style, { button, other });
    engine.compute_layout(row, space(1000, 1000));

    EXPECT_EQ(engine.first_baseline(button), 22);
    EXPECT_FLOAT_EQ(engine.layout_bounds(button).origin.y, 32 - 22);
    // Asking before a layout gives no baseline, not a 0 that could be taken for a real one.
    EXPECT_EQ(engine.first_baseline(node(engine, {})), std::nullopt) << "not laid out";
}

// The width of 100 has to reach the text through a column with no width of its own. Wrapped there,
// 300 px make three lines of 20, and the 60 px come back up as the height of the outermost box.
TEST(LayoutMeasure, LeavesWrapToTheWidthTheParentGives)
{
    LayoutEngine engine;
    auto paragraph = engine.request_measured_layout({}, text(300, 20, 40));
    auto column = node(engine, flex(FlexDirection::Column), { paragraph });
    LayoutStyle column_box;
    column_box.size.width = px(100);
    column_box.display = Display::Flex;
    column_box.flex_direction = FlexDirection::Column;
    auto narrow = node(engine, column_box, { column });
    engine.compute_layout(narrow, space(1000, 1000));

    EXPECT_EQ(engine.layout_bounds(paragraph).size, (Size<float> { 100, 60 }));
    EXPECT_FLOAT_EQ(engine.layout_bounds(narrow).size.height, 60);
}

// If every level measured its child just twice, 30 levels would measure the text about a billion
// times. The bound of 100 therefore fails as soon as results are no longer reused between passes.
TEST(LayoutMeasure, NestedContainersMeasureEachLeafOnlyAFewTimes)
{
    LayoutEngine engine;
    int calls = 0;
    LayoutId current = engine.request_measured_layout({}, text(300, 20, 40, &calls));
    for (int depth = 0; depth < 30; ++depth) {
        LayoutStyle style = flex(depth % 2 == 0 ? FlexDirection::Row : FlexDirection::Column);
        style.padding = Edges<LayoutLength>::all(px(1));
        current = node(engine, style, { current });
    }
    engine.compute_layout(current, space(1000, 1000));
    EXPECT_LT(calls, 100);
    // Each of the 30 levels adds 1 px of padding on every side, so the single 300 by 20 line
    // becomes 360 by 80.
    EXPECT_EQ(engine.layout_bounds(current).size, (Size<float> { 360, 80 }));
}

TEST(LayoutContent, SizeIsTheChildrenExtentAndAtLeastThePaddingBox)
{
    LayoutEngine engine;
    std::vector<LayoutId> rows;
    for (int i = 0; i < 10; ++i) {
        LayoutStyle row = sized(150, 30);
        // Without this the column would squeeze the ten rows into its 100 px, and there would be
        // nothing to scroll.
        row.flex_shrink = 0;
        row.margin.bottom = px(2);
        rows.push_back(node(engine, row));
    }
    auto list_style = with_size(flex(FlexDirection::Column), 100, 100);
    list_style.overflow = { Overflow::Scroll, Overflow::Scroll };
    list_style.border = Edges<float>::all(1);
    auto list = node(engine, list_style, rows);
    auto empty = node(engine, sized(40, 20));
    auto root = node(engine, flex(), { list, empty });
    engine.compute_layout(root, space(1000, 1000));

    // The content may exceed the box both ways. Ten rows with their margins make 10 * (30 + 2) =
    // 320, the last margin included, and the border does not count.
    EXPECT_EQ(engine.content_size(list), (Size<float> { 150, 320 }));
    // With no children the content is as large as the box itself, never smaller.
    EXPECT_EQ(engine.content_size(empty), (Size<float> { 40, 20 }));
}

// Broken numbers must not spread through the tree: every position has to come out finite and every
// size finite and not negative. Nearly every field of the style gets a NaN, an infinity, a
// negative or an extreme value, and both leaves and the container use it.
TEST(LayoutRobustness, OddInputsGiveFiniteResults)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    LayoutEngine engine;
    LayoutStyle odd;
    odd.size = { px(nan), px(-50) };
    odd.min_size = { px(inf), fr(nan) };
    odd.max_size = { px(-inf), px(nan) };
    odd.margin = { px(nan), px(inf), px(-inf), fr(1e30f) };
    odd.padding = Edges<LayoutLength>::all(px(-10));
    odd.border = { nan, -1, inf, 2 };
    odd.flex_grow = nan;
    odd.flex_shrink = -3;
    odd.flex_basis = fr(inf);
    odd.aspect_ratio = 0;
    odd.gap = { px(nan), fr(-inf) };
    auto a = node(engine, odd);
    // The measuring function itself answers with NaN and infinity, so its result needs the same
    // care as the style.
    auto b = engine.request_measured_layout(odd, [&](Size<std::optional<float>>, Size<AvailableSpace>) {
        return MeasuredSize { { nan, inf }, nan };
    });
    // An empty function: calling it unchecked would throw std::bad_function_call.
    auto empty_measure = engine.request_measured_layout({}, MeasureFn {});
    LayoutStyle container = odd;
    container.display = Display::Flex;
    container.flex_wrap = FlexWrap::Wrap;
    // The children include an id the engine never gave out, and `a` twice, so one node is laid out
    // two times under the same parent.
    auto root = node(engine, container, { a, b, empty_measure, LayoutId { 9999 }, a });

    // The room is odd as well: NaN, negative, infinite, and the two content-based kinds. The same
    // tree is computed again each time, so earlier results must not upset later ones.
    for (auto available : { space(nan, -1), space(inf, inf), max_content(),
             Size<AvailableSpace> { AvailableSpace::min_content(), AvailableSpace::min_content() } }) {
        engine.compute_layout(root, available);
        for (auto id : { a, b, empty_measure, root }) {
            auto const bounds = engine.layout_bounds(id);
            EXPECT_TRUE(std::isfinite(bounds.origin.x) && std::isfinite(bounds.origin.y)) << id.index;
            EXPECT_TRUE(std::isfinite(bounds.size.width) && bounds.size.width >= 0) << id.index;
            EXPECT_TRUE(std::isfinite(bounds.size.height) && bounds.size.height >= 0) << id.index;
        }
    }
    // An unknown id gives empty results and no error, and computing a layout from it has to return
    // without doing harm to the engine.
    EXPECT_EQ(engine.layout_bounds(LayoutId { 12345 }), Bounds {});
    EXPECT_EQ(engine.content_size(LayoutId { 12345 }), (Size<float> {}));
    engine.compute_layout(LayoutId { 12345 }, space(10, 10));
}

TEST(LayoutRobustness, DeepChainsAndClearAreSafe)
{
    LayoutEngine engine;
    LayoutId current = node(engine, sized(10, 10));
    // Blocks and flex rows are mixed, so both kinds of layout have to cope with a depth of
    // thousands without using up the call stack.
    for (int depth = 0; depth < 5000; ++depth)
        current = node(engine, depth % 3 == 0 ? LayoutStyle {} : flex(), { current });
    engine.compute_layout(current, space(100, 100));
    EXPECT_TRUE(std::isfinite(engine.layout_bounds(current).size.height));

    // Drops all nodes, so `current` no longer names anything. The same engine then starts over
    // with a count from zero.
    engine.clear();
    EXPECT_EQ(engine.node_count(), 0u);
    auto leaf = node(engine, sized(30, 40));
    auto root = node(engine, flex(), { leaf });
    engine.compute_layout(root, space(100, 100));
    EXPECT_EQ(engine.node_count(), 2u);
    EXPECT_EQ(engine.layout_bounds(leaf).size, (Size<float> { 30, 40 }));
}

// A box whose size its parent fixes is laid out only when asked for, and then as it would be
// at once: asked for its content first or last, and nested.
TEST(LayoutDeferred, ContentIsLaidOutWhenAskedForAsItWouldBeAtOnce)
{
    // Each order gets its own engine, because the first question settles the deferred content and
    // a second order would find it done.
    for (int order = 0; order < 3; ++order) {
        LayoutEngine engine;
        int calls = 0;
        auto const word = engine.request_measured_layout({}, text(40, 10, 40, &calls));
        auto const inner = node(engine, flex(), { node(engine, width_only(30)), word });
        // A fixed height, and a width stretched by the column, settle this row's box without a
        // look at its content. That is what allows the content to wait.
        auto const row = node(engine, height_only(20), { inner });
        auto const first = node(engine, height_only(20));
        auto const root = node(engine, with_size(flex(FlexDirection::Column), 200, 100), { first, row });
        engine.compute_layout(root, space(200, 100));
        EXPECT_EQ(calls, 0) << "nothing asked for the row's content yet";
        // The first question asks for a leaf, a content size or a nested box; the checks after it
        // are the same for all three and must give the same answers.
        switch (order) {
        case 0: expect_bounds(engine.layout_bounds(word), { { 30, 20 }, { 40, 10 } }, "word first"); break;
        case 1: EXPECT_EQ(engine.content_size(row), (Size<float> { 200, 20 })); break;
        case 2: expect_bounds(engine.layout_bounds(inner), { { 0, 20 }, { 200, 10 } }, "inner first"); break;
        }
        expect_bounds(engine.layout_bounds(row), { { 0, 20 }, { 200, 20 } }, "row");
        expect_bounds(engine.layout_bounds(inner), { { 0, 20 }, { 200, 10 } }, "inner");
        expect_bounds(engine.layout_bounds(word), { { 30, 20 }, { 40, 10 } }, "word");
        // The first box, 30 px wide, has no text, so its bottom edge serves as the baseline. It is
        // stretched to the word's height of 10.
        EXPECT_EQ(engine.first_baseline(row), 10) << "the bottom of the first box in the row's content";
        EXPECT_GT(calls, 0);
    }
}

// How far above a container's top its children may paint, told from the styles before layout:
// what the styles fix counts, what only the layout decides makes it unknown, and the children
// laid out never paint higher than told.
TEST(LayoutPaintRise, TellsHowHighChildrenMayPaintBeforeLayout)
{
    // Infinity stands for a rise that cannot be told before layout. Its negative, given for no
    // children, means that nothing is painted at all and is the neutral start for taking a
    // maximum.
    constexpr float unknown = std::numeric_limits<float>::infinity();
    // One child of a case: `own_rise` is how far it paints above its own top, and `described`
    // tells whether the engine hears of its painting at all.
    struct Child {
        LayoutStyle style;
        float own_rise { 0 };
        bool described { true };
    };
    auto styled = [](auto change) {
        LayoutStyle style = sized(40, 20);
        change(style);
        return style;
    };
    auto parent_of = [](auto change) {
        LayoutStyle style = with_size(flex(), 100, 50);
        change(style);
        return style;
    };
    auto const plain = [](LayoutStyle&) {};
    struct Case {
        char const* name;
        LayoutStyle parent;
        std::vector<Child> children;
        float rise;
    };
    // A child's rise is its own less the distance its top lies below the parent's: 10 under 4 px
    // of padding and 2 px of border leaves 4. The rise is an upper bound and ignores heights that
    // would lower it: after a 20 px box with a margin of -30 the next one lies only 10 above the
    // top, but 30 is told.
    std::vector<Case> const cases {
        { "no children", parent_of(plain), {}, -unknown },
        { "a row's item paints its own rise", parent_of(plain), { { sized(40, 20), 12 } }, 12 },
        { "below the padding and border", parent_of([](LayoutStyle& s) {
             s.padding.top = px(4);
             s.border.top = 2;
         }),
            { { sized(40, 20), 10 } }, 4 },
        { "a negative margin", parent_of(plain), { { styled([](LayoutStyle& s) { s.margin.top = px(-6); }) } }, 6 },
        { "a relative offset up from the bottom", parent_of(plain),
            { { styled([](LayoutStyle& s) { s.inset.bottom = px(7); }) } }, 7 },
        { "an absolute top inset", parent_of(plain), { { styled([](LayoutStyle& s) {
             s.position = Position::Absolute;
             s.inset.top = px(-9);
         }) } },
            9 },
        { "absolute between two insets", parent_of(plain), { { styled([](LayoutStyle& s) {
             s.position = Position::Absolute;
             s.inset.top = px(-3);
             s.inset.bottom = px(0);
         }) } },
            3 },
        { "absolute by its bottom inset", parent_of(plain), { { styled([](LayoutStyle& s) {
             s.position = Position::Absolute;
             s.inset.bottom = px(0);
         }) } },
            unknown },
        { "a stack's earlier margins pull later children up",
            parent_of([](LayoutStyle& s) { s.display = Display::Block; }),
            { { styled([](LayoutStyle& s) { s.margin.bottom = px(-30); }) }, { sized(40, 20), 0 } }, 30 },
        { "a column's items start at its top", parent_of([](LayoutStyle& s) {
             s.flex_direction = FlexDirection::Column;
             s.justify_content = JustifyContent::SpaceAround;
         }),
            { { sized(40, 80) }, { sized(40, 80), 5 } }, 5 },
        { "a column justified to its end", parent_of([](LayoutStyle& s) {
             s.flex_direction = FlexDirection::Column;
             s.justify_content = JustifyContent::End;
         }),
            { { sized(40, 80) } }, unknown },
        { "a reversed column", parent_of([](LayoutStyle& s) { s.flex_direction = FlexDirection::ColumnReverse; }),
            { { sized(40, 80) } }, unknown },
        { "an item aligned to the end", parent_of(plain), { { styled([](LayoutStyle& s) {
             s.size.height = px(80);
             s.align_self = AlignItems::End;
         }) } },
            unknown },
        { "centred by auto margins", parent_of([](LayoutStyle& s) { s.align_items = AlignItems::Center; }),
            { { styled([](LayoutStyle& s) {
                s.size.height = px(80);
                s.margin.top = LayoutLength::automatic();
                s.margin.bottom = LayoutLength::automatic();
            }) } },
            0 },
        { "lines wrapped upwards", parent_of([](LayoutStyle& s) { s.flex_wrap = FlexWrap::WrapReverse; }),
            { { sized(40, 20) } }, unknown },
        { "lines aligned to the centre", parent_of([](LayoutStyle& s) {
             s.flex_wrap = FlexWrap::Wrap;
             s.align_content = AlignContent::Center;
         }),
            { { sized(40, 80) } }, unknown },
        { "a hidden child", parent_of(plain), { { styled([](LayoutStyle& s) { s.display = Display::None; }) } },
            unknown },
        { "a child that describes nothing", parent_of(plain), { { sized(40, 20), 0, false } }, unknown },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutEngine engine;
        // Kept in the order of the case's children, as the loop after the layout pairs the two
        // lists by index.
        std::vector<LayoutId> children;
        for (auto const& child : c.children) {
            children.push_back(node(engine, child.style));
            if (child.described)
                engine.describe_paint(children.back(), child.own_rise, false);
        }
        auto const parent = node(engine, c.parent, children);
        // Asked before compute_layout on purpose: the answer may rest on the styles and the
        // described painting only.
        EXPECT_EQ(engine.content_rise(parent), c.rise);
        engine.compute_layout(parent, space(200, 200));
        // An infinite rise gives no bound to compare with, so those cases end here.
        if (!std::isfinite(c.rise))
            continue;
        for (std::size_t i = 0; i < children.size(); ++i) {
            float const top = engine.layout_bounds(children[i]).origin.y - engine.layout_bounds(parent).origin.y;
            // A top above the parent's is negative and adds to the child's own rise. At most, not
            // equal, since the told value may be higher than what the layout makes of it.
            EXPECT_LE(c.children[i].own_rise - top, c.rise) << "child " << i << " laid out at " << top;
        }
    }
}

// A container that cuts its content to its box keeps it from reaching above its top; one whose
// element describes nothing of its painting may paint anywhere.
TEST(LayoutPaintRise, AClipHoldsTheContentAndNodesNotDescribedMayPaintAnywhere)
{
    constexpr float unknown = std::numeric_limits<float>::infinity();
    LayoutEngine engine;
    LayoutStyle pulled_up = sized(40, 20);
    pulled_up.margin.top = px(-10);
    auto const leaf = node(engine, pulled_up);
    engine.describe_paint(leaf, 0, false);
    auto const clipping = node(engine, with_size(flex(), 100, 50), { leaf });
    // The box itself paints 2 px above its top, as a shadow would, and the last argument says it
    // clips its content.
    engine.describe_paint(clipping, 2, true);
    auto const root = node(engine, flex(FlexDirection::Column), { clipping });
    // The clip does not change the box's own content rise, which is still the 10 px of the
    // pulled-up leaf. It matters one level up, where only the box's own 2 px count.
    EXPECT_EQ(engine.content_rise(clipping), 10);
    EXPECT_EQ(engine.content_rise(root), 2) << "the clipping box's own shadow; its content stays inside";
    // Neither this box nor its child is described. The unknown is passed on upwards, so one silent
    // node is enough to make its ancestors unknown.
    auto const open = node(engine, with_size(flex(), 100, 50), { node(engine, pulled_up) });
    auto const around = node(engine, flex(), { open });
    EXPECT_EQ(engine.content_rise(open), unknown) << "its child describes nothing";
    EXPECT_EQ(engine.content_rise(around), unknown);

    // Deeper than a layout goes, the deepest nodes stay at the root's origin: nothing is told.
    LayoutEngine deep;
    auto const first = node(deep, sized(10, 10));
    deep.describe_paint(first, 0, false);
    auto below = node(deep, flex(), { first });
    deep.describe_paint(below, 0, false);
    // At this small depth the answer is still exact: the child lies at the top and paints nothing
    // above itself.
    EXPECT_EQ(deep.content_rise(below), 0);
    for (int level = 0; level < 300; ++level) {
        below = node(deep, flex(), { below });
        deep.describe_paint(below, 0, false);
    }
    // With no children of its own, this node would give minus infinity if only its content
    // counted. Under 301 ancestors it is past the depth a layout reaches, so its position cannot
    // be relied on and the answer becomes unknown.
    EXPECT_EQ(deep.content_rise(first), unknown);
}
