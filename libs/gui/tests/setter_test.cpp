// Fluent setters: on a named element they change it in place and return it, so that an element
// can be built in steps; on a temporary they return it as an rvalue, so that a chain moves on.
#include <gui/animation.h>
#include <gui/elements/anchored.h>
#include <gui/elements/canvas.h>
#include <gui/elements/deferred.h>
#include <gui/elements/div.h>
#include <gui/elements/img.h>
#include <gui/elements/svg.h>
#include <gui/elements/uniform_list.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace gui {
namespace {

// `set(element)` gives back E& for a named E and E&& for a temporary one.
template<typename E, typename Set>
constexpr bool keeps_value_category(Set set)
{
    using Named = decltype(set(std::declval<E&>()));
    using Temporary = decltype(set(std::declval<E&&>()));
    return std::is_same_v<Named, E&> && std::is_same_v<Temporary, E&&>;
}

// Each calls one setter on the element it is given, keeping the element's value category.
#define GUI_CALL(call) [](auto&& element) -> decltype(auto) { return std::forward<decltype(element)>(element).call; }

// The style setters are shared: one of each kind on every styled element.
static_assert(keeps_value_category<Div>(GUI_CALL(flex_col())));
static_assert(keeps_value_category<Div>(GUI_CALL(w(px(10)))));
static_assert(keeps_value_category<Div>(GUI_CALL(flex_grow())));
static_assert(keeps_value_category<Div>(GUI_CALL(shadow({ BoxShadow {} }))));
static_assert(keeps_value_category<Div>(GUI_CALL(refine_style(StyleRefinement {}))));
static_assert(keeps_value_category<Svg>(GUI_CALL(size(px(12)))));
static_assert(keeps_value_category<Img>(GUI_CALL(rounded(px(4)))));
static_assert(keeps_value_category<Canvas>(GUI_CALL(h_full())));
static_assert(keeps_value_category<UniformList>(GUI_CALL(p(px(2)))));

// The setters of each element.
static_assert(keeps_value_category<Div>(GUI_CALL(id("panel"))));
static_assert(keeps_value_category<Div>(GUI_CALL(child(div()))));
static_assert(keeps_value_category<Div>(GUI_CALL(child("text"))));
static_assert(keeps_value_category<Div>(GUI_CALL(children({}))));
static_assert(keeps_value_category<Div>(GUI_CALL(with_rem_size(10))));
static_assert(keeps_value_category<Div>(GUI_CALL(track_scroll(ScrollHandle {}))));
static_assert(keeps_value_category<Svg>(GUI_CALL(id("icon"))));
static_assert(keeps_value_category<Svg>(GUI_CALL(path("icons/x.svg"))));
static_assert(keeps_value_category<Svg>(GUI_CALL(with_rotation(1.0f))));
static_assert(keeps_value_category<Img>(GUI_CALL(id("picture"))));
static_assert(keeps_value_category<Canvas>(GUI_CALL(id("probe"))));
static_assert(keeps_value_category<UniformList>(GUI_CALL(id("rows"))));
static_assert(keeps_value_category<UniformList>(GUI_CALL(track_scroll(UniformListScrollHandle {}))));
static_assert(keeps_value_category<Anchored>(GUI_CALL(anchor(Corner::TopRight))));
static_assert(keeps_value_category<Anchored>(GUI_CALL(position({ 1, 2 }))));
static_assert(keeps_value_category<Anchored>(GUI_CALL(offset({ 1, 2 }))));
static_assert(keeps_value_category<Anchored>(GUI_CALL(snap_to_window_with_margin(8))));
static_assert(keeps_value_category<Anchored>(GUI_CALL(snap_to_window_with_margins(Edges<Pixels>::all(8)))));
static_assert(keeps_value_category<Anchored>(GUI_CALL(child(div()))));
static_assert(keeps_value_category<Anchored>(GUI_CALL(children({}))));
static_assert(keeps_value_category<Deferred>(GUI_CALL(with_priority(2))));
static_assert(keeps_value_category<Animation>(GUI_CALL(repeat())));
static_assert(keeps_value_category<Animation>(GUI_CALL(with_easing(ease_out_cubic))));

#undef GUI_CALL

TEST(FluentSetters, ANamedElementIsBuiltInStepsInPlace)
{
    TestApp t;
    auto& window = t.draw({ 200, 200 }, [] {
        auto panel = div();
        panel.id("panel").flex().flex_col();
        panel.gap_y(px(4));
        auto& same = panel.child(div().id("a").h(px(10)));
        EXPECT_EQ(&same, &panel) << "a setter on a named element returns that element";
        panel.child(div().id("b").h(px(10)));
        return panel;
    });
    ASSERT_TRUE(t.bounds(window, "panel"));
    ASSERT_TRUE(t.bounds(window, "a") && t.bounds(window, "b")) << "the named element kept every child";
    EXPECT_EQ(t.bounds(window, "a")->origin.y, 0);
    EXPECT_EQ(t.bounds(window, "b")->origin.y, 14) << "styles set in steps apply: a column with its gap";
}

TEST(FluentSetters, ANamedElementKeepsItsContentsWhenASetterResultIsCopied)
{
    TestApp t;
    auto& window = t.draw({ 200, 200 }, [] {
        auto icon = svg().path("icons/check.svg").id("icon");
        // A copy of the icon as the setter left it; the icon itself is not moved from.
        auto bigger = icon.size(px(20));
        bigger.id("bigger");
        return div().child(std::move(icon)).child(std::move(bigger));
    });
    ASSERT_TRUE(t.bounds(window, "icon")) << "the setter changed the named icon in place";
    EXPECT_EQ(t.bounds(window, "icon")->size, (Size<Pixels> { 20, 20 }));
    ASSERT_TRUE(t.bounds(window, "bigger"));
    EXPECT_EQ(t.bounds(window, "bigger")->size, (Size<Pixels> { 20, 20 }));
}

TEST(FluentSetters, ATemporaryChainMovesIntoTheTree)
{
    TestApp t;
    auto& window = t.draw({ 200, 200 }, [] {
        auto row = std::move(div().id("row").flex()).child(div().id("cell").w(px(30)).h(px(10))).gap_x(px(2));
        return std::move(row).child(div().id("next").w(px(30)).h(px(10)));
    });
    ASSERT_TRUE(t.bounds(window, "cell") && t.bounds(window, "next"));
    EXPECT_EQ(t.bounds(window, "next")->origin.x, 32);
}

} // namespace
} // namespace gui
