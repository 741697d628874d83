// The scroll area and its overlay scrollbar through the headless harness on a driven clock: where
// bars show and how long their thumbs are, the fade, presses on the track, thumb drags, the look
// under the pointer, the one-axis wheel, a uniform list's bar, and content that shrinks to fit
// or is shorter than its viewport in the listeners.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/scroll/scroll_area.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;
using testing::open_rooted_window;

// The size of the test windows. Thumb lengths, pointer positions and scroll ranges below are
// worked out from 240 × 300, so a change here means working out the literal numbers again.
constexpr gui::Size<gui::Pixels> area { 240, 300 };

// The inner box must not shrink: in a flex column it could otherwise be squeezed to the height of
// the viewport, which would leave nothing to scroll.
gui::Div block(gui::Size<gui::Pixels> size)
{
    return gui::div().flex().flex_col().child(
        gui::div().flex_shrink_0().w(gui::px(size.width)).h(gui::px(size.height)));
}

// A rooted window whose whole content is a scroll area over one block of `content`.
gui::Window& open_scroll_area(
    gui::TestApp& t, gui::ScrollHandle handle, ScrollbarAxes axes, gui::Size<gui::Pixels> content)
{
    // The lambda runs for later frames, after this function has returned, so it captures by value.
    // The copied handle shares its scroll state with the caller's, which is how tests read and set
    // the offset from outside.
    return open_rooted_window(t, area, [handle, axes, content](gui::Window&, gui::App&) {
        return gui::AnyElement(scrollable(handle, axes, block(content)).size_full());
    });
}

// A layer over the whole of its positioned parent.
gui::Div covering_layer()
{
    // With all four insets at zero the layer stretches to its parent's size without being told a
    // width or height. The parent has to be positioned, or the layer would be measured against
    // some other ancestor.
    return gui::div().absolute().top(gui::px(0)).right(gui::px(0)).bottom(gui::px(0)).left(gui::px(0));
}

// A region of `region` whose bar never fades, over one block of `content`.
gui::Window& open_always_visible_bar(
    gui::TestApp& t, gui::ScrollHandle handle, gui::Size<gui::Pixels> region, gui::Size<gui::Pixels> content)
{
    // Puts the region together by hand, because the flag that keeps the bar shown is set on the
    // bar itself before it is handed over. Tests of geometry can then look at the thumb without
    // scrolling first.
    return open_rooted_window(t, area, [handle, region, content](gui::Window&, gui::App&) {
        auto bar = scroll_binding_for_scroll_handle(handle);
        bar.always_visible = true;
        // The content and the bar's layer are siblings in a relative box. The bar is therefore
        // placed against the region and does not scroll away with the content, and it comes second
        // so that it lies over it.
        return gui::AnyElement(
            gui::div()
                .relative()
                .w(gui::px(region.width))
                .h(gui::px(region.height))
                .child(block(content).size_full().overflow_x_scroll().overflow_y_scroll().track_scroll(handle))
                .child(covering_layer().child(std::move(bar))));
    });
}

// The fade changes only the alpha, so a half-faded thumb must still count as one. Exact comparison
// works because hue, saturation and lightness come unchanged from the palette.
bool same_colour_but_alpha(gui::Hsla a, gui::Hsla b)
{
    return a.h == b.h && a.s == b.s && a.l == b.l;
}

// The thumbs the last frame painted: quads in one of the two thumb colours, at any alpha.
std::vector<gui::Quad> painted_thumbs(gui::Window& window)
{
    // Finds thumbs by colour in the painted scene, so it reports what was drawn and not what the
    // scrollbar's state says. A thumb that has faded out and is no longer painted is simply not in
    // the list.
    gui::App& app = window.app();
    auto const rest = theme_color(&ThemePalette::scrollbar_thumb, app);
    auto const hover = theme_color(&ThemePalette::scrollbar_thumb_hover, app);
    std::vector<gui::Quad> thumbs;
    for (auto const& primitive : window.scene().primitives) {
        auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
        // A primitive that is not a quad, or a quad whose background is not a plain colour, leaves
        // this null and is passed over.
        auto const* fill = quad ? std::get_if<gui::Hsla>(&quad->background) : nullptr;
        if (fill && (same_colour_but_alpha(*fill, rest) || same_colour_but_alpha(*fill, hover)))
            thumbs.push_back(*quad);
    }
    return thumbs;
}

// Tells the axes apart by shape. A drawn thumb is at least 40 px long and at most 8 px thick in
// these tests, so a vertical one is taller than it is wide.
std::optional<gui::Quad> vertical_thumb(gui::Window& window)
{
    for (auto const& thumb : painted_thumbs(window)) {
        if (thumb.bounds.size.height > thumb.bounds.size.width)
            return thumb;
    }
    return std::nullopt;
}

std::optional<gui::Quad> horizontal_thumb(gui::Window& window)
{
    for (auto const& thumb : painted_thumbs(window)) {
        if (thumb.bounds.size.width > thumb.bounds.size.height)
            return thumb;
    }
    return std::nullopt;
}

// Gives 0 when no vertical thumb was painted, so hidden and fully faded read the same. The value
// comes from the last frame, so a test that lets time pass without a frame still reads the old
// alpha.
float thumb_alpha(gui::Window& window)
{
    auto const thumb = vertical_thumb(window);
    return thumb ? std::get<gui::Hsla>(thumb->background).a : 0;
}

// On the vertical strip, away from a thumb resting at the top.
constexpr gui::Point<gui::Pixels> on_vertical_strip { area.width - 6, area.height - 20 };

// The limit is tried on both sides: content of exactly the region's size shows no bar, and one
// pixel more, 301 in 300, shows one. A region of zero size shows none, however large its content.
TEST(ScrollbarBars, ShowOnlyAlongAxesWhoseContentIsLongerThanTheRegion)
{
    testing::ThemeGuard theme;
    struct Case {
        gui::Size<gui::Pixels> region;
        gui::Size<gui::Pixels> content;
        bool vertical;
        bool horizontal;
    };
    for (auto const& [region, content, vertical, horizontal] : std::array<Case, 6> { {
             { area, { 200, 200 }, false, false },
             { area, area, false, false },
             { area, { 240, 301 }, true, false },
             { area, { 500, 300 }, false, true },
             { area, { 500, 900 }, true, true },
             { { 0, 0 }, { 500, 900 }, false, false },
         } }) {
        SCOPED_TRACE(::testing::Message() << "region " << region.width << "x" << region.height << ", content "
                                          << content.width << "x" << content.height);
        gui::TestApp t;
        // A bar that is kept visible rules out the fade as the reason for a missing thumb.
        auto& window = open_always_visible_bar(t, gui::ScrollHandle {}, region, content);
        EXPECT_EQ(vertical_thumb(window).has_value(), vertical);
        EXPECT_EQ(horizontal_thumb(window).has_value(), horizontal);
    }
}

TEST(ScrollbarThumb, ItsSlotIsNeverShorterThan48PxAndTheHorizontalOneKeepsClearOfTheCorner)
{
    testing::ThemeGuard theme;
    struct Case {
        gui::Pixels content_height;
        gui::Pixels drawn;
    };
    // The drawn thumb is 8 px shorter than its slot: 300 × 300 / 600 = 150, and 48 for a long list.
    for (auto const [content_height, drawn] : std::array<Case, 2> { { { 600, 142 }, { 30000, 40 } } }) {
        SCOPED_TRACE(content_height);
        gui::TestApp t;
        auto& window = open_always_visible_bar(t, gui::ScrollHandle {}, area, { area.width, content_height });
        auto const thumb = vertical_thumb(window);
        ASSERT_TRUE(thumb);
        // For 600 px of content the slot is 150 and the thumb 142. For 30000 the proportional slot
        // would be 300 × 300 / 30000 = 3 px; it is raised to 48, which leaves 40 drawn.
        EXPECT_FLOAT_EQ(thumb->bounds.size.height, drawn);
        // The thumb is 8 px thick and stands 4 px off the right edge and 4 px below the top, so
        // its origin is at 228, 4.
        EXPECT_EQ(thumb->bounds.origin, (gui::Point<gui::Pixels> { area.width - 4 - 8, 4 }));
    }

    gui::TestApp t;
    gui::ScrollHandle handle;
    auto& window = open_always_visible_bar(t, handle, area, { 30000, 30000 });
    // Far beyond the 29760 px there are to scroll sideways, so the thumb has to stand at the end
    // of its travel. The frame asked for below is what shows it there.
    handle.set_offset({ -1e6f, 0 });
    window.refresh();
    t.run_until_parked();
    auto const thumb = horizontal_thumb(window);
    ASSERT_TRUE(thumb);
    // 240 less the 16 px of the vertical bar's strip and the 4 px margin gives a right edge at
    // 220.
    EXPECT_FLOAT_EQ(thumb->bounds.right(), area.width - 16 - 4) << "scrolled to the end, short of the vertical bar";
}

// Follows one cycle from a scroll at time 0, with looks at 2.5 s, 2.8 s and 3.1 s, and then starts
// another. The frame counts matter as much as the alpha: a bar that is resting or hidden must not
// keep the window drawing.
TEST(ScrollbarFade, TheBarShowsForTwoSecondsAfterAScrollAndIsGoneAtThree)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::ScrollHandle handle;
    auto& window = open_scroll_area(t, handle, ScrollbarAxes::Vertical, { area.width, 1200 });
    EXPECT_FALSE(vertical_thumb(window)) << "hidden until the content first scrolls";

    t.scroll_wheel(window, { 100, 100 }, gui::ScrollDelta::pixels({ 0, -40 }));
    EXPECT_FLOAT_EQ(thumb_alpha(window), 1);
    t.advance_clock(100ms);
    // The count is taken after the first 100 ms, so that frames still due from the scroll itself
    // are not held against the resting bar.
    auto const frames = window.frame_count();
    t.advance_clock(2400ms);
    EXPECT_EQ(window.frame_count(), frames) << "no frames while the bar is fully visible";
    EXPECT_FLOAT_EQ(thumb_alpha(window), 1);

    t.advance_clock(300ms);
    // Strictly between 0 and 1, so the bar is seen part of the way through its fade and not
    // switched off at once.
    float const fading = thumb_alpha(window);
    EXPECT_GT(fading, 0) << "at 2.8 s";
    EXPECT_LT(fading, 1);

    t.advance_clock(300ms);
    EXPECT_FALSE(vertical_thumb(window)) << "gone after 3 s";
    auto const hidden = window.frame_count();
    t.advance_clock(2s);
    EXPECT_EQ(window.frame_count(), hidden) << "a hidden bar asks for no frames";

    // The offset and the hidden state are left over from the first cycle, so this shows that a bar
    // that has faded out can come back.
    t.scroll_wheel(window, { 100, 100 }, gui::ScrollDelta::pixels({ 0, -40 }));
    EXPECT_FLOAT_EQ(thumb_alpha(window), 1) << "the next scroll starts the cycle again";
}

// The same point is pressed twice. Only the bar's visibility differs, so the press counter shows
// whether the content or the bar received it.
TEST(ScrollbarFade, OnAnAutoHidingDesktopAHiddenBarLetsPressesThroughToTheContent)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    // Set before the window opens, so the first frame is already drawn under this setting.
    t.platform().settings.scrollbars_autohide = true;
    gui::ScrollHandle handle;
    int content_presses = 0;
    auto& window = open_rooted_window(t, area, [&, handle](gui::Window&, gui::App&) {
        auto content = block({ area.width, 1200 });
        content.on_mouse_down(
            gui::MouseButton::Left, [&](gui::MouseDownEvent const&, gui::Window&, gui::App&) { ++content_presses; });
        return gui::AnyElement(scrollable(handle, ScrollbarAxes::Vertical, std::move(content)).size_full());
    });
    t.mouse_down(window, on_vertical_strip);
    t.mouse_up(window, on_vertical_strip);
    EXPECT_EQ(content_presses, 1);
    EXPECT_EQ(handle.offset().y, 0);

    // A small scroll is enough to bring the bar up. It moves the content by just 10 px, so an
    // offset below −10 afterwards can only come from the press on the track.
    t.scroll_wheel(window, { 100, 100 }, gui::ScrollDelta::pixels({ 0, -10 }));
    t.mouse_down(window, on_vertical_strip);
    t.mouse_up(window, on_vertical_strip);
    EXPECT_EQ(content_presses, 1) << "the shown bar takes the press";
    EXPECT_LT(handle.offset().y, -10);
}

// The slot is 300 × 300 / 1200 = 75 px and travels 225 px, so one pixel of it is 4 px of content.
// Centred on 200 it starts at 162.5, an offset of about −650. Centred on 296 it would start at
// 258.5, past the travel, so the offset stops at −900.
TEST(ScrollbarTrackPress, CentresTheThumbOnThePointerOrReachesAnEnd)
{
    testing::ThemeGuard theme;
    // 1200 px of content in 300: the offset runs from 0 to −900.
    struct Case {
        gui::Pixels start;
        gui::Pixels pressed_y;
        // Set when centring the thumb would take it past an end, and then the exact offset is
        // checked. When empty, the thumb's middle is compared with the pointer.
        std::optional<gui::Pixels> end;
    };
    for (auto const [start, pressed_y, end] : std::array<Case, 4> { {
             { 0, 200, std::nullopt },
             { -900, 120, std::nullopt },
             { 0, 296, -900 },
             { -900, 5, 0 },
         } }) {
        SCOPED_TRACE(::testing::Message() << "from " << start << ", pressed at " << pressed_y);
        gui::TestApp t;
        gui::ScrollHandle handle;
        auto& window = open_scroll_area(t, handle, ScrollbarAxes::Vertical, { area.width, 1200 });
        // The refreshed frame is needed before the press, since the press is judged by the thumb
        // position that the last frame laid out.
        handle.set_offset({ 0, start });
        window.refresh();
        t.run_until_parked();
        // The pressed points lie off the resting thumb, whose slot covers 0 to 75 at offset 0 and
        // 225 to 300 at −900. A press on the thumb would start a drag and not a jump.
        t.mouse_down(window, { area.width - 6, pressed_y });
        t.mouse_up(window, { area.width - 6, pressed_y });
        if (end) {
            EXPECT_EQ(handle.offset().y, *end);
            continue;
        }
        auto const thumb = vertical_thumb(window);
        ASSERT_TRUE(thumb);
        EXPECT_NEAR(thumb->bounds.center().y, pressed_y, 4);
    }
}

// 1200 px of content in 300, scrolled to −300, its thumb pressed 10 px below its top.
class ThumbDrag : public ::testing::Test {
protected:
    // The press is made here, so a test body begins with the button already down. The thumb is
    // checked with EXPECT because an ASSERT returns from its function and can't be used in a
    // constructor.
    ThumbDrag()
        : window(open_scroll_area(t, handle, ScrollbarAxes::Vertical, { area.width, 1200 }))
    {
        // The wheel both sets the starting offset and brings the bar up, so there is a thumb to
        // measure.
        t.scroll_wheel(window, { 100, 100 }, gui::ScrollDelta::pixels({ 0, -300 }));
        auto const thumb = vertical_thumb(window);
        EXPECT_TRUE(thumb);
        // The slot starts at 300 / 4 = 75 and the thumb 4 px below that, so the press lands at
        // about y 89. The fallback of 0 only avoids reading an empty result.
        at = { area.width - 8, (thumb ? thumb->bounds.top() : 0) + 10 };
        t.mouse_down(window, at);
    }

    // The offset after a drag move to `y`.
    gui::Pixels drag_to(gui::Pixels y)
    {
        // The move carries the held button, as it would in a real drag. The clock is not advanced
        // here, so a caller that needs the step to be taken has to let time pass first.
        t.mouse_move(window, { at.x, y }, gui::MouseButton::Left);
        return handle.offset().y;
    }

    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::ScrollHandle handle;
    // Has to stay below the app and the handle: members are initialised in the order they are
    // declared, and this reference is made from both.
    gui::Window& window;
    // The pressed point. The tests give their moves relative to it.
    gui::Point<gui::Pixels> at;
};

TEST_F(ThumbDrag, MovesTheContentInProportionToThePointerAndStopsAtTheEnds)
{
    auto const later_to = [&](gui::Pixels y) {
        // Longer than the 8 ms limit between steps, so none of the moves below is dropped for
        // coming too soon.
        t.advance_clock(10ms);
        return drag_to(y);
    };
    // 900 px of content move over the thumb's travel: the track less its 75 px slot.
    float const per_pixel = 900.0f / (300 - 75);
    auto const first = later_to(at.y + 20);
    auto const second = later_to(at.y + 60);
    // Compares two positions of the same drag, so only the ratio counts: 40 px of pointer at 4 px
    // each make −160. The move back by 30 px below gives +120 in the same way.
    EXPECT_NEAR(second - first, -40 * per_pixel, 0.01);
    auto const third = later_to(at.y + 30);
    EXPECT_NEAR(third - second, 30 * per_pixel, 0.01) << "and back";
    // 1000 px of pointer would ask for 4000 px of content, far more than there is, so the offset
    // must stop exactly at the end.
    EXPECT_EQ(later_to(at.y + 1000), -900) << "stops at the end";
    EXPECT_EQ(later_to(at.y - 1000), 0) << "and at the start";
    t.mouse_up(window, { at.x, at.y - 1000 });
    // Had the drag gone on, this move down would have left the offset below 0.
    EXPECT_EQ(later_to(at.y + 100), 0) << "released, moves no longer drag";
}

TEST_F(ThumbDrag, SkipsStepsOfAPixelOrLessAndStepsUnder8MsApart)
{
    // No time has passed since the press, so the 8 ms limit must count from the last step taken
    // and not from the press.
    EXPECT_NE(drag_to(at.y + 20), -300) << "the first step goes at once";
    // A pointer pixel is 900 / 225 = 4 px of content.
    struct Step {
        gui::Duration wait;
        gui::Pixels pointer_y;
        bool moves;
    };
    // The steps share one drag, and the waits add up from the last step taken. 5 ms is too soon,
    // and 3 ms more make 8, so the second moves. From 60 to 60.25 is 1 px of content and is
    // skipped; 60.5 is 2 px from 60 and moves. The last is a long way but comes after only 7 ms.
    for (auto const [wait, pointer_y, moves] : std::array<Step, 5> { {
             { 5ms, 60, false },
             { 3ms, 60, true },
             { 10ms, 60.25f, false },
             { 10ms, 60.5f, true },
             { 7ms, 100, false },
         } }) {
        SCOPED_TRACE(::testing::Message() << "after " << wait.count() / 1000 << " us to " << pointer_y);
        auto const before = handle.offset().y;
        t.advance_clock(wait);
        EXPECT_EQ(drag_to(at.y + pointer_y) != before, moves);
    }
}

TEST(ScrollbarThumbDrag, TheGrabbedPointStaysUnderThePointerFromRestToTheTrackEnd)
{
    testing::ThemeGuard theme;
    // The thumb's slot travels over the track less the slot: 300 − 300 × 300 / 1200 for the
    // vertical bar; 240 − 16 for the corner − 240 × 240 / 600 for the horizontal one.
    struct Case {
        ScrollbarAxis axis;
        gui::Size<gui::Pixels> content;
        // How far the slot can move along its track: 225 px for the vertical bar and 128 px for
        // the horizontal one.
        gui::Pixels travel;
        // How far the content can move: 1200 − 300 = 900 down, and 600 − 240 = 360 across.
        gui::Pixels range;
    };
    for (auto const [axis, content, travel, range] : std::array<Case, 2> { {
             { ScrollbarAxis::Vertical, { area.width, 1200 }, 300 - 75, 900 },
             { ScrollbarAxis::Horizontal, { 600, 1200 }, 240 - 16 - 96, 360 },
         } }) {
        bool const vertical = axis == ScrollbarAxis::Vertical;
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        gui::TestApp t;
        gui::ScrollHandle handle;
        auto& window = open_always_visible_bar(t, handle, area, content);
        auto const thumb = [&] { return vertical ? vertical_thumb(window) : horizontal_thumb(window); };
        auto const along = [&](gui::Point<gui::Pixels> point) { return vertical ? point.y : point.x; };
        auto const resting = thumb();
        ASSERT_TRUE(resting);
        gui::Pixels const grab = 10;
        // Starts from the middle of the thumb and shifts along the axis only, to a point 10 px
        // from the thumb's leading end. Across the axis it stays in the middle, so the press lands
        // on the thumb for both bars.
        auto const pressed = resting->bounds.center()
            + (vertical ? gui::Point<gui::Pixels> { 0, grab - resting->bounds.size.height / 2 }
                        : gui::Point<gui::Pixels> { grab - resting->bounds.size.width / 2, 0 });
        t.mouse_down(window, pressed);

        // Steps are measured from the pressed point, not from one another. The second is the whole
        // travel, so it has to bring the thumb to the end of its track.
        for (gui::Pixels const step : { gui::Pixels(3), travel }) {
            SCOPED_TRACE(::testing::Message() << "dragged " << step << " px");
            t.advance_clock(10ms);
            auto const pointer
                = pressed + (vertical ? gui::Point<gui::Pixels> { 0, step } : gui::Point<gui::Pixels> { step, 0 });
            t.mouse_move(window, pointer, gui::MouseButton::Left);
            // A 3 px step gives −3 × 900 / 225 = −12 for the vertical bar and −3 × 360 / 128,
            // about −8.44, for the horizontal one.
            EXPECT_NEAR(along(handle.offset()), -step * range / travel, 0.01);
            auto const moved = thumb();
            ASSERT_TRUE(moved);
            // The thumb's leading end plus the 10 px of the grab is the point that was taken hold
            // of, and it has to lie where the pointer is now.
            EXPECT_NEAR(along(moved->bounds.origin) + grab, along(pointer), 0.01) << "the thumb follows the pointer";
        }
        // Compared exactly: with the whole travel used up, no fraction of a pixel may be left to
        // scroll.
        EXPECT_EQ(along(handle.offset()), -range) << "the track's end is the content's end";
        t.mouse_up(window, pressed);
    }
}

TEST(ScrollbarLook, TheThumbWidensOverItsStripAndDarkensUnderThePointer)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    t.platform().settings.scrollbars_autohide = true;
    gui::ScrollHandle handle;
    auto& window = open_scroll_area(t, handle, ScrollbarAxes::Vertical, { area.width, 1200 });
    t.scroll_wheel(window, { 100, 100 }, gui::ScrollDelta::pixels({ 0, -40 }));
    // Read once, since the content is not scrolled again and the thumb keeps its place. value()
    // throws if the scroll did not bring up a thumb.
    auto const thumb_top = vertical_thumb(window).value().bounds.top();
    struct Case {
        char const* where;
        gui::Point<gui::Pixels> pointer;
        gui::Pixels thickness;
        // A pointer to a member of the palette, so the expected colour is looked up in the active
        // theme and not written as a number.
        std::uint32_t ThemePalette::*role;
    };
    // The cases run in this order in one window, each from where the last left the pointer. The
    // final one shows that the thumb widens again after it has been thin.
    for (auto const& [where, pointer, thickness, role] : std::array<Case, 4> { {
             { "on the strip", on_vertical_strip, 8, &ThemePalette::scrollbar_thumb },
             { "on the thumb", { area.width - 8, thumb_top + 10 }, 8, &ThemePalette::scrollbar_thumb_hover },
             { "over the content", { 100, 100 }, 6, &ThemePalette::scrollbar_thumb },
             { "on the strip again", on_vertical_strip, 8, &ThemePalette::scrollbar_thumb },
         } }) {
        SCOPED_TRACE(where);
        t.mouse_move(window, pointer);
        auto const thumb = vertical_thumb(window);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->bounds.size.width, thickness);
        // The right edge stays 4 px from the side in both widths, so the thumb grows towards the
        // content and not off its margin.
        EXPECT_EQ(thumb->bounds.right(), area.width - 4);
        EXPECT_TRUE(same_colour_but_alpha(std::get<gui::Hsla>(thumb->background), theme_color(role, t.app())));
    }
    t.advance_clock(10s);
    // Without a new frame the alpha read next would be that of an old one, and a bar that should
    // have gone could still seem visible.
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(thumb_alpha(window), 1) << "a pointer over the strip keeps the bar";
    t.mouse_move(window, { 100, 100 });
    // Counted from the move off the strip: at 2.9 s something of the bar is left, and at 3.1 s it
    // is gone. The 10 s spent over the strip don't count.
    t.advance_clock(2900ms);
    EXPECT_GT(thumb_alpha(window), 0) << "leaving the strip starts the fade time";
    t.advance_clock(200ms);
    EXPECT_FALSE(vertical_thumb(window));
}

// A wheel move counts for a one-axis area only if its larger part lies along that axis: −40 across
// with −5 down leaves a vertical area at 0 and does not move it by 5. A tie goes to the area's own
// axis. With both axes enabled, both parts are applied.
TEST(ScrollWheel, AOneAxisAreaMovesAlongItsAxisByTheDominantComponentOnly)
{
    testing::ThemeGuard theme;
    struct Case {
        ScrollbarAxes axes;
        gui::ScrollDelta delta;
        gui::Point<gui::Pixels> offset;
    };
    for (auto const& [axes, delta, offset] : std::array<Case, 7> { {
             { ScrollbarAxes::Vertical, gui::ScrollDelta::pixels({ 5, -40 }), { 0, -40 } },
             { ScrollbarAxes::Vertical, gui::ScrollDelta::pixels({ -40, -5 }), { 0, 0 } },
             { ScrollbarAxes::Vertical, gui::ScrollDelta::pixels({ -20, -20 }), { 0, -20 } },
             { ScrollbarAxes::Vertical, gui::ScrollDelta::lines({ 0, -1 }), { 0, -24 } },
             { ScrollbarAxes::Horizontal, gui::ScrollDelta::pixels({ 0, -40 }), { 0, 0 } },
             { ScrollbarAxes::Horizontal, gui::ScrollDelta::pixels({ -40, 5 }), { -40, 0 } },
             { ScrollbarAxes::Both, gui::ScrollDelta::pixels({ -40, -30 }), { -40, -30 } },
         } }) {
        SCOPED_TRACE(
            ::testing::Message() << "axes " << int(axes) << ", delta " << delta.amount.x << "," << delta.amount.y);
        gui::TestApp t;
        gui::ScrollHandle handle;
        // The content is larger than the area both ways, so an offset of 0 comes from the wheel
        // rule and not from a lack of room.
        auto& window = open_scroll_area(t, handle, axes, { 600, 1200 });
        t.scroll_wheel(window, { 100, 100 }, delta);
        EXPECT_EQ(handle.offset(), offset);
    }
}

TEST(ScrollbarBindings, AUniformListScrollsByItsBar)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::UniformListScrollHandle list;
    auto& window = open_rooted_window(t, area, [list](gui::Window&, gui::App&) {
        // The list asks for the rows from first up to but not including last, so only that range
        // is built. The rows are 30 px high, which the numbers at the end rely on.
        auto rows = gui::uniform_list("rows", 100, [](std::size_t first, std::size_t last, gui::Window&, gui::App&) {
            std::vector<gui::AnyElement> made;
            for (auto i = first; i < last; ++i)
                made.emplace_back(gui::div().id({ "row", i }).h(gui::px(30)));
            return made;
        });
        rows.size_full().track_scroll(list);
        auto region = gui::div();
        region.relative().size_full().child(std::move(rows));
        // The bar is bound to the same handle that the list tracks; that shared handle is the only
        // link between the two siblings.
        region.child(covering_layer().child(scroll_binding_for_uniform_list(list)));
        return gui::AnyElement(std::move(region));
    });
    // One pixel above the bottom of the strip, where centring the thumb would take it past the
    // end, so the press jumps to the last row.
    t.mouse_down(window, { area.width - 6, area.height - 1 });
    t.mouse_up(window, { area.width - 6, area.height - 1 });
    // 100 rows of 30 px are 3000 px, less the 300 shown, which gives −2700. That is 90 rows, so
    // rows 90 to 99 are in view and the range ends at 100.
    EXPECT_EQ(list.scroll().offset().y, -(100 * 30 - area.height));
    EXPECT_EQ(list.visible_range(), (std::pair<std::size_t, std::size_t> { 90, 100 }));
}

// A handle that keeps every offset it is given, as it is given, and counts the drag notices.
class RecordingHandle final : public ScrollbarHandle {
public:
    gui::Point<gui::Pixels> offset() const override { return current; }
    // Does not clamp, so a wrong offset is kept and seen by the test; a handle that corrected it
    // would hide the mistake.
    void set_offset(gui::Point<gui::Pixels> offset) override
    {
        current = offset;
        given.push_back(offset);
    }
    gui::Size<gui::Pixels> content_size() const override { return content; }
    void drag_started() override { ++drags_started; }
    void drag_ended() override { ++drags_ended; }

    gui::Point<gui::Pixels> current;
    // Shorter than the 300 px viewport from the start. A test that needs a bar sets a larger
    // height first.
    gui::Size<gui::Pixels> content { area.width, 100 };
    std::vector<gui::Point<gui::Pixels>> given;
    int drags_started { 0 };
    int drags_ended { 0 };
};

TEST(ScrollbarListeners, ContentShorterThanTheViewportIsNeverScrolledPastItsStart)
{
    // Listeners keep the lengths of the frame that registered them, and the content may have
    // shrunk since: 100 px in a 300 px viewport leaves nothing to scroll.
    gui::TestApp t;
    // The listeners take a window as an argument, and this one is bare so that no scrollbar of its
    // own has a part in the test.
    auto& window = t.draw(area, [] { return gui::AnyElement(gui::div()); });
    auto handle = std::make_shared<RecordingHandle>();
    // The track is filled in by hand and the listeners are called directly. This gives lengths
    // that a drawn frame would not, since a bar is not shown for content that fits.
    ScrollbarTrack track;
    track.strip = { { 0, 0 }, { 16, 300 } };
    track.thumb_hit = { { 0, 4 }, { 16, 40 } };
    track.thumb_length = 40;
    track.content_length = 100;
    track.viewport_length = 300;
    track.live = true;
    track.handle = handle;
    // The three listeners are made from the same track, so they share this state: the press
    // records the drag in it, and the move and the release find it there.
    track.state = std::make_shared<ScrollbarState>();
    auto const press = scrollbar_press_listener(track);
    auto const move = scrollbar_move_listener(track);
    auto const release = scrollbar_release_listener(track);
    auto const bubble = gui::DispatchPhase::Bubble;

    // y 250 is on the strip but below the thumb, which ends at 44, so this is a jump. The range to
    // scroll would be 100 − 300 = −200; taken as it is, it would turn into a positive offset. The
    // one offset handed over has to be 0.
    press(gui::MouseDownEvent { gui::MouseButton::Left, { 8, 250 }, {}, 1 }, bubble, window, t.app());
    EXPECT_EQ(handle->given, (std::vector<gui::Point<gui::Pixels>> { { 0, 0 } })) << "a jump to the end stays at 0";

    // y 10 lies within the thumb's 4 to 44, so this press starts a drag.
    press(gui::MouseDownEvent { gui::MouseButton::Left, { 8, 10 }, {}, 1 }, bubble, window, t.app());
    EXPECT_EQ(handle->drags_started, 1);
    move(gui::MouseMoveEvent { { 8, 290 }, gui::MouseButton::Left, {} }, bubble, window, t.app());
    // Looks at the current offset and not at the list, so handing over 0 again is allowed.
    EXPECT_EQ(handle->current, (gui::Point<gui::Pixels> { 0, 0 })) << "a drag moves nothing";
    release(gui::MouseUpEvent { gui::MouseButton::Left, { 8, 290 }, {}, 1 }, bubble, window, t.app());
    EXPECT_EQ(handle->drags_ended, 1);
    // The state is cleared as well as the notice sent, so the next move is not taken for part of
    // the drag.
    EXPECT_FALSE(track.state->dragged);
}

// The drag has to end with no release of the button: once the bar is no longer drawn, the frame
// itself must tell the handle.
TEST(ScrollbarListeners, ADragEndsWhenItsBarGoesBecauseTheContentNowFits)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto handle = std::make_shared<RecordingHandle>();
    handle->content = { area.width, 1200 };
    auto& window = open_rooted_window(t, area, [handle](gui::Window&, gui::App&) {
        return gui::AnyElement(gui::div().relative().size_full().child(
            covering_layer().child(Scrollbar { handle, "bar", ScrollbarAxes::Vertical, false })));
    });
    // y 20 is on the thumb, whose slot is 75 px long at the top for 1200 px of content.
    t.mouse_down(window, { area.width - 8, 20 });
    EXPECT_EQ(handle->drags_started, 1) << "the thumb rests at the top";
    handle->content = { area.width, 200 };
    // The handle is a plain object that does not tell the window of its change, so the frame has
    // to be asked for.
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(handle->drags_ended, 1);
    // Passes the 8 ms limit between steps, so a move that does nothing can't be put down to its
    // coming too soon.
    t.advance_clock(10ms);
    t.mouse_move(window, { area.width - 8, 200 }, gui::MouseButton::Left);
    // The list is empty for the whole test, so the press on the thumb did not set an offset
    // either.
    EXPECT_TRUE(handle->given.empty()) << "moves drag no more";
}

TEST(ScrollArea, LooksAsKeptWithItsBarShowingInALightAndADarkPreset)
{
    // Both lambdas hold a copy of this handle, and the copies share the offset: the first scrolls,
    // and the second draws the area that is scrolled.
    gui::ScrollHandle handle;
    testing::expect_light_and_dark_snapshots(
        "scroll-area", { 200, 140 },
        [handle](gui::TestApp& t, gui::Window& window) mutable {
            // Scrolling is what brings the bar up for the picture. Twelve rows of 20, eleven gaps
            // of 4 and the padding of 16 make 300 px in a height of 140, so −60 is well inside the
            // 160 px of range.
            handle.set_offset({ 0, -60 });
            window.refresh();
            t.run_until_parked();
        },
        [handle](gui::Window&, gui::App&) {
            auto rows = gui::div();
            rows.flex().flex_col().p(gui::px(8)).gap(gui::px(4)).text_size(gui::px(13));
            // The rows must not shrink, or the column could squeeze them into the area's height
            // and there would be no bar to draw.
            for (int i = 1; i <= 12; ++i)
                rows.child(gui::div().flex_shrink_0().h(gui::px(20)).child("Row " + std::to_string(i)));
            return gui::AnyElement(scrollable(handle, ScrollbarAxes::Vertical, std::move(rows)).size_full());
        });
}

} // namespace
} // namespace kovex::kit
