// State styles through the headless harness: hover and pressed styles following the pointer,
// group hover by the innermost group, a still pointer over a tree that moved, a press that
// keeps its click while the frames between it and the release draw more or less before it,
// focus shown as keyboard focus.
#include <gui/elements/div.h>
#include <gui/elements/text.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui {
namespace {

// Draws small trees, sends pointer and key events through the test app, and reads the resulting
// styles, bounds and painted quads back from the latest frame. Builders capture the test's
// variables by reference, so a change to them shows once a new frame is drawn. Elements are looked
// up by id, which is also how one is followed from frame to frame. This helper gives transparent
// black both for an element that was not drawn and for one without a background, so that result
// alone does not prove the element is there. A background that is not a plain colour makes
// `std::get` throw.
Hsla background_of(TestApp& t, Window& window, ElementId const& id)
{
    auto const* element = t.element(window, id);
    if (!element || !element->style.background)
        return transparent_black();
    return std::get<Hsla>(*element->style.background);
}

TEST(StateStyles, HoverAndPressedStylesFollowThePointerAndReachTheText)
{
    // The cover lies over the button's right part, x from 60 to 100, and occludes it. The tests at
    // x = 20 therefore meet the bare button and the last one, at x = 80, meets the cover.
    TestApp t;
    auto& window = t.draw({ 200, 100 }, [&] {
        return div()
            .size_full()
            .child(div()
                       .id("button")
                       .w(px(100))
                       .h(px(40))
                       .bg(rgb(0xff0000))
                       .text_color(rgb(0x777777))
                       .hover(styled().bg(rgb(0x0000ff)).text_color(rgb(0xffffff)))
                       .active(styled().bg(rgb(0x00ff00)))
                       .child(div().id("label").child(text("Buy"))))
            .child(div().id("cover").absolute().top(px(0)).left(px(60)).w(px(40)).h(px(40)).occlude());
    });
    EXPECT_EQ(background_of(t, window, "button"), rgb(0xff0000));
    t.mouse_move(window, { 20, 20 });
    EXPECT_EQ(background_of(t, window, "button"), rgb(0x0000ff));
    // The label sets no colour of its own, so white here can only have come down from the button's
    // hover style.
    EXPECT_EQ(t.element(window, "label")->text_style.color, rgb(0xffffff)) << "the content inherits the hover text";
    t.mouse_down(window, { 20, 20 }, MouseButton::Right);
    t.mouse_up(window, { 20, 20 }, MouseButton::Right);
    EXPECT_EQ(background_of(t, window, "button"), rgb(0x0000ff)) << "a press of another button is no press";
    t.mouse_down(window, { 20, 20 });
    EXPECT_EQ(background_of(t, window, "button"), rgb(0x00ff00)) << "pressed over hovered";
    // This point is outside the 100 × 40 button, so hover no longer applies, yet the pressed style
    // stays until the release.
    t.mouse_move(window, { 150, 80 });
    EXPECT_EQ(background_of(t, window, "button"), rgb(0x00ff00)) << "pressed while the press is held";
    // Releasing outside ends the press, and with no hover left both the background and the
    // inherited text colour return to their base values.
    t.mouse_up(window, { 150, 80 });
    EXPECT_EQ(background_of(t, window, "button"), rgb(0xff0000));
    EXPECT_EQ(t.element(window, "label")->text_style.color, rgb(0x777777));
    t.mouse_move(window, { 80, 20 });
    EXPECT_EQ(background_of(t, window, "button"), rgb(0xff0000)) << "under the overlay it is not hovered";
}

TEST(StateStyles, AGroupHoverFollowsTheInnermostGroupAndMayChangeTheSize)
{
    // Both rows use the same group name, so a grip has to follow the group that encloses it and
    // not every group called "row". The pointer stays at x = 150, far from the grips, which leaves
    // the group as the sole cause of the change.
    TestApp t;
    auto& window = t.draw({ 200, 100 }, [&] {
        auto table = div().size_full().flex().flex_col();
        for (std::uint64_t row = 0; row < 2; ++row) {
            table.child(div().group("row").h(px(30)).flex().child(
                div().id(ElementId("grip", row)).w(px(1)).h(px(30)).group_hover("row", styled().w(px(2)))));
        }
        return table;
    });
    // Reads the laid-out width, not the style, so a result of 2 shows that the hover style took
    // part in layout.
    auto const width = [&](std::uint64_t row) { return t.bounds(window, ElementId("grip", row))->size.width; };
    EXPECT_EQ(width(0), 1);
    // The rows span 0 to 30 and 30 to 60 px: y = 45 is in the second one, and y = 95 further down
    // is below both.
    t.mouse_move(window, { 150, 45 });
    EXPECT_EQ(width(0), 1) << "only the hovered row's grip";
    EXPECT_EQ(width(1), 2);
    t.mouse_move(window, { 150, 95 });
    EXPECT_EQ(width(1), 1);
}

TEST(StateStyles, AHiddenElementKeepsItsPlaceAndShowsAndTakesClicksOnlyWhileItsGroupIsHovered)
{
    TestApp t;
    int clicks = 0;
    auto& window = t.draw({ 200, 100 }, [&] {
        return div().size_full().flex().child(div().id("card").group("card").w(px(100)).h(px(40)).child(
            div()
                .id("close")
                .w(px(20))
                .h(px(20))
                .bg(rgb(0xff0000))
                .invisible()
                .group_hover("card", styled().visible())
                .on_click([&](ClickEvent const&, Window&, App&) { ++clicks; })));
    });
    // Counts painted quads, because bounds cannot tell hidden from shown: a hidden element is
    // still laid out. The kind of background is checked before `std::get`, which would throw on
    // another kind.
    auto const red_quads = [&] {
        std::size_t count = 0;
        for (auto const& primitive : window.scene().primitives) {
            auto const* quad = std::get_if<Quad>(&primitive.kind);
            count += quad && std::holds_alternative<Hsla>(quad->background)
                && std::get<Hsla>(quad->background) == rgb(0xff0000);
        }
        return count;
    };
    EXPECT_EQ(t.bounds(window, "close")->size.width, 20) << "laid out while hidden";
    EXPECT_EQ(red_quads(), 0u);
    t.click(window, Point<Pixels> { 150, 10 });
    EXPECT_EQ(clicks, 0);

    // Inside the 100 × 40 card but outside the 20 × 20 button, so it is the group's hover that
    // shows the button. The click at (10, 10) can then reach it.
    t.mouse_move(window, { 50, 30 });
    EXPECT_EQ(red_quads(), 1u) << "shown while the card is hovered";
    t.click(window, Point<Pixels> { 10, 10 });
    EXPECT_EQ(clicks, 1);
}

TEST(StateStyles, AStillPointerOverATreeThatMovedHoversWhatIsUnderItNow)
{
    TestApp t;
    std::vector<std::string> rows { "aapl", "msft" };
    auto& window = t.draw({ 200, 100 }, [&] {
        auto list = div().size_full().flex().flex_col();
        for (auto const& row : rows)
            list.child(div().id(ElementId(row)).h(px(20)).hover(styled().bg(rgb(0x0000ff))));
        return list;
    });
    t.mouse_move(window, { 10, 10 });
    EXPECT_EQ(background_of(t, window, "aapl"), rgb(0x0000ff));
    // The new row pushes "aapl" from 0..20 down to 20..40 px while the pointer stays at y = 10. No
    // pointer event is sent, so hover has to be worked out again for the new frame.
    rows.insert(rows.begin(), "tsla");
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(background_of(t, window, "tsla"), rgb(0x0000ff)) << "the row now under the pointer";
    EXPECT_EQ(background_of(t, window, "aapl"), transparent_black());
}

// What a scroll area draws out of its view depends on where the focus lies, so a press that takes
// the focus from a field in it to a button after it numbers the next frame's hitboxes anew before
// the release: the button, known by its state styles, still takes the click.
TEST(StateStyles, APressThatMovesTheFocusStillClicksWhatItPressed)
{
    TestApp t;
    FocusHandle field;
    FocusHandle button;
    int clicks = 0;
    auto& window = t.draw({ 200, 100 }, [&] {
        auto form = div();
        form.id("form").h(px(40)).overflow_y_scroll().flex().flex_col().child(
            div().id("field").flex_none().h(px(20)).track_focus(field));
        // The field and the rows need 20 + 3 × 30 = 110 px in a form 40 px tall, so some rows lie
        // out of view. They come before the button in the tree, so drawing more or fewer of them
        // shifts what follows.
        for (std::uint64_t row = 0; row < 3; ++row)
            form.child(div().flex_none().h(px(30)).child(
                div()
                    .id(ElementId("row", row))
                    .size_full()
                    .on_mouse_down(MouseButton::Left, [](MouseDownEvent const&, Window&, App&) {})));
        return div()
            .size_full()
            .flex()
            .flex_col()
            .child(std::move(form))
            .child(div()
                       .id("button")
                       .h(px(20))
                       .track_focus(button)
                       .hover(styled().bg(rgb(0x0000ff)))
                       .on_click([&](ClickEvent const&, Window&, App&) { ++clicks; }));
    });
    // The focus is set and a frame drawn before counting, so that `rows_before` belongs to a tree
    // with the field focused.
    field.focus(window);
    window.refresh();
    t.run_until_parked();
    // An element left out of the latest frame is found as null, so this counts the rows that were
    // really drawn.
    auto const drawn_rows = [&] {
        int drawn = 0;
        for (std::uint64_t row = 0; row < 3; ++row)
            drawn += t.element(window, ElementId("row", row)) != nullptr;
        return drawn;
    };
    int const rows_before = drawn_rows();
    // The form's height is fixed at 40 px, so the button stays in place whichever rows are drawn,
    // and one point serves for both press and release.
    auto const at = t.bounds(window, ElementId("button"))->center();
    t.mouse_down(window, at);
    // Guards the test itself: if the press did not change the rows drawn, the click below would
    // succeed without meeting the case in question.
    EXPECT_NE(drawn_rows(), rows_before) << "the frame after the press draws other rows";
    t.mouse_up(window, at);
    EXPECT_TRUE(button.is_focused(window)) << "the press took the focus";
    EXPECT_EQ(clicks, 1);
}

TEST(StateStyles, FocusVisibleShowsWhenTheKeyboardMovedTheFocusNotThePointer)
{
    TestApp t;
    FocusHandle first;
    FocusHandle second;
    auto& window = t.draw({ 200, 100 }, [&] {
        auto field = [&](char const* id, FocusHandle const& handle) {
            return div().id(id).w(px(100)).h(px(20)).track_focus(handle).focus_visible(
                styled().border_color(rgb(0x3399ff)));
        };
        return div().size_full().flex().flex_col().child(field("first", first)).child(field("second", second));
    });
    // The fields have no border colour of their own, so having one at all means that the
    // focus-visible style was applied.
    auto const ringed = [&](ElementId const& id) { return t.element(window, id)->style.border_color.has_value(); };
    t.click(window, { 10, 10 });
    EXPECT_TRUE(first.is_focused(window));
    EXPECT_FALSE(ringed("first")) << "a press focuses without the ring";
    t.press(window, "tab");
    EXPECT_TRUE(second.is_focused(window));
    EXPECT_TRUE(ringed("second"));
    EXPECT_FALSE(ringed("first"));
    // The second field, from 20 to 40 px, already has the focus from the tab key. Pressing it
    // moves no focus but still takes the ring away.
    t.click(window, { 10, 30 });
    EXPECT_FALSE(ringed("second"));
}

} // namespace
} // namespace gui
