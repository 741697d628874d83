// The wheel over the framework's scroll containers other than a div with a handle: a uniform
// list moves its rows, and a div whose overflow scrolls keeps a scroll position of its own.
#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui {
namespace {

// Rows 20 px tall, each with the id ("row", i).
std::vector<AnyElement> rows(std::size_t first, std::size_t last)
{
    std::vector<AnyElement> shown;
    for (auto i = first; i < last; ++i)
        shown.emplace_back(div().id(ElementId("row", i)).h(px(20)).w_full().child(std::to_string(i)));
    return shown;
}

TEST(UniformListWheel, TheWheelOverTheListMovesItsRowsAndGoesOnOnlyWhenTheyCannotMove)
{
    // The list fills the upper 100 px of the window and a plain div the lower 100. `outside`
    // collects the wheel events that reach the outer div, so its length tells whether the list
    // took a movement or let it pass.
    TestApp t;
    UniformListScrollHandle handle;
    std::vector<Point<Pixels>> outside;
    auto& window = t.draw({ 200, 200 }, [&] {
        return div()
            .size_full()
            .flex()
            .flex_col()
            .on_scroll_wheel(
                [&](ScrollWheelEvent const& event, Window&, App&) { outside.push_back(event.delta.pixel_delta()); })
            .child(uniform_list(
                "rows", 5'000, [](std::size_t first, std::size_t last, Window&, App&) { return rows(first, last); })
                       .h(px(100))
                       .track_scroll(handle))
            .child(div().h(px(100)));
    });
    // The list moves by 3 × 24 = 72 px. As 72 / 20 = 3.6, rows 0 to 2 are out of view and row 3 is
    // partly in view, hence a range that starts at 3.
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::lines({ 0, -3 }));
    EXPECT_EQ(handle.scroll().offset().y, -72) << "three lines of 24 px";
    EXPECT_EQ(handle.visible_range().first, 3U) << "the frame after it drew the rows now in view";
    EXPECT_TRUE(t.bounds(window, ElementId("row", 3)));
    EXPECT_TRUE(outside.empty()) << "the list took the wheel";

    // The sideways part, 30 px, outweighs the 4 px down, so the list leaves the event alone and
    // the outer div gets the delta unchanged.
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::pixels({ -30, 4 }));
    EXPECT_EQ(handle.scroll().offset().y, -72) << "a movement mostly sideways is not the list's";
    EXPECT_EQ(outside, (std::vector<Point<Pixels>> { { -30, 4 } }));

    // Far more than the list can move: the offset stops at 5,000 × 20 - 100 = 99,900 px. The list
    // still moved, so this event does not reach `outside`. The count of 2 below is the sideways
    // event and the one sent at the end.
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::pixels({ 0, -1e6f }));
    EXPECT_EQ(handle.scroll().offset().y, -(5'000 * 20 - 100)) << "as far as the last row";
    EXPECT_EQ(handle.visible_range().second, 5'000U);
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::lines({ 0, -1 }));
    EXPECT_EQ(outside.size(), 2U) << "at its end the wheel goes on to the containers around";

    // The list has room to move back up here, so an unchanged offset shows that the pointer's
    // place decided, not the end of the range.
    t.scroll_wheel(window, { 50, 150 }, ScrollDelta::lines({ 0, 1 }));
    EXPECT_EQ(handle.scroll().offset().y, -(5'000 * 20 - 100)) << "not under the pointer";
}

TEST(UniformListWheel, ARowThatTakesTheWheelKeepsItFromTheList)
{
    TestApp t;
    UniformListScrollHandle handle;
    int heard = 0;
    auto& window = t.draw({ 200, 200 }, [&] {
        return div().size_full().flex().flex_col().child(uniform_list("rows", 100,
            [&](std::size_t first, std::size_t last, Window&, App&) {
                auto shown = rows(first, last);
                // Replaces whichever row opens the range asked for. At offset 0 that is row 0,
                // from 0 to 20 px, so the wheel at y = 10 meets the listener and the one at y = 50
                // lands on plain row 2.
                shown.front() = AnyElement(
                    div().h(px(20)).w_full().on_scroll_wheel([&](ScrollWheelEvent const&, Window& w, App&) {
                        ++heard;
                        w.stop_propagation();
                    }));
                return shown;
            })
                                                             .h(px(100))
                                                             .track_scroll(handle));
    });
    t.scroll_wheel(window, { 50, 10 }, ScrollDelta::lines({ 0, -1 }));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(handle.scroll().offset().y, 0) << "the row heard it first and kept it";
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::lines({ 0, -1 }));
    EXPECT_EQ(handle.scroll().offset().y, -24) << "over the other rows the list moves";
}

TEST(ScrollingDiv, ADivWithAnIdThatScrollsWithoutAHandleKeepsItsOwnPosition)
{
    TestApp t;
    int outside = 0;
    bool tall = true;
    auto& window = t.draw({ 200, 200 }, [&] {
        // The tree is built anew for each frame and no handle is passed in, so the position has to
        // outlive this div, which the next frame finds again by its id.
        auto content = div().id("list").flex().flex_col().h(px(100)).overflow_y_scroll();
        // Items that may not shrink keep their 30 px. Otherwise ten of them could be squeezed into
        // the 100 px column and nothing would be left to scroll.
        for (int i = 0; i < (tall ? 10 : 2); ++i)
            content.child(div().id(ElementId("item", static_cast<std::uint64_t>(i))).flex_shrink_0().h(px(30)));
        return div()
            .size_full()
            .on_scroll_wheel([&](ScrollWheelEvent const&, Window&, App&) { ++outside; })
            .child(std::move(content));
    });
    auto const top_of = [&](std::uint64_t item) { return t.bounds(window, ElementId("item", item))->origin.y; };
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::lines({ 0, -2 }));
    EXPECT_EQ(top_of(0), -48) << "two lines";
    EXPECT_EQ(outside, 0);
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(top_of(0), -48) << "kept from frame to frame";
    // Ten items make 300 px, so the position stops at 200 and item 9, laid out at 270, shows at
    // 70.
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::pixels({ 0, -1000 }));
    EXPECT_EQ(top_of(9), 70) << "the last item reaches the bottom";

    // The builder reads `tall` by reference, so the next frame has two items, 60 px in a 100 px
    // div. The old position of 200 no longer fits and falls back to 0.
    tall = false;
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(top_of(0), 0) << "content that fits shows from its start";
    t.scroll_wheel(window, { 50, 50 }, ScrollDelta::lines({ 0, -1 }));
    EXPECT_EQ(outside, 1) << "and leaves the wheel to the containers around";
}

} // namespace
} // namespace gui
