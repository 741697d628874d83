// Elements scrolled into view on request: the one tracking a focus handle, or the first of those
// marked with an anchor, wherever they lie in nested scroll containers, even where the frame
// before left them out.
#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

namespace gui {
namespace {

// A page (200 high): five rows of 40, a list (100 high) of 8 rows of 40, seven rows more; each
// row clips its content, so a frame leaves out those beyond either view. Row i of the list
// holds field i; fields 5 and 7 and the page's last row carry the anchor.
struct NestedScrolls {
    TestApp t;
    ScrollHandle page;
    ScrollHandle list;
    std::array<FocusHandle, 8> fields;
    RevealAnchor anchor;
    bool marked { true };
    Window* window { nullptr };

    NestedScrolls()
    {
        window = &t.draw({ 200, 200 }, [this] {
            auto inner = div();
            inner.id("list").flex().flex_col().h(px(100)).flex_shrink_0().overflow_y_scroll().track_scroll(list);
            for (std::size_t i = 0; i < fields.size(); ++i) {
                auto field = div().id(ElementId("field", i)).h(px(30)).track_focus(fields[i]);
                if (marked && (i == 5 || i == 7))
                    field.reveal_anchor(anchor);
                inner.child(row(i).child(std::move(field)));
            }
            auto outer = div();
            outer.id("page").flex().flex_col().size_full().overflow_y_scroll().track_scroll(page);
            for (std::size_t i = 100; i < 105; ++i)
                outer.child(row(i).child(div().h(px(30))));
            outer.child(std::move(inner));
            for (std::size_t i = 105; i < 111; ++i)
                outer.child(row(i).child(div().h(px(30))));
            auto last = div().id("tail").h(px(30));
            if (marked)
                last.reveal_anchor(anchor);
            outer.child(row(111).child(std::move(last)));
            return outer;
        });
    }

    static Div row(std::size_t i)
    {
        return div().id(ElementId("row", i)).flex_shrink_0().h(px(40)).p(px(5)).overflow_hidden();
    }

    // Drawn and wholly inside the page and, for a field, the list.
    bool shown(ElementId const& id)
    {
        auto const element = t.bounds(*window, id);
        auto const inside = [&](char const* box) {
            auto const view = t.bounds(*window, box);
            return view && element->top() >= view->top() && element->bottom() <= view->bottom();
        };
        return element && inside("page") && (id.to_string().find("field") == std::string::npos || inside("list"));
    }
};

TEST(Reveal, TheFocusedFieldComesIntoViewInEachScrollContainerThatHoldsIt)
{
    NestedScrolls s;
    ASSERT_FALSE(s.t.bounds(*s.window, ElementId("field", 6))) << "beyond the list's view, left out";
    s.fields[6].focus(*s.window);
    s.window->reveal(s.fields[6]);
    s.t.run_until_parked();
    EXPECT_TRUE(s.fields[6].is_focused(*s.window)) << "drawn in the frame that revealed it, so it keeps the focus";
    EXPECT_TRUE(s.shown(ElementId("field", 6)));
    // As little as it takes: the field's bottom at the list's, the list's at the page's.
    EXPECT_EQ(s.list.offset().y, -175);
    EXPECT_EQ(s.page.offset().y, -100);

    s.fields[1].focus(*s.window);
    s.window->reveal(s.fields[1], 10);
    s.t.run_until_parked();
    EXPECT_TRUE(s.shown(ElementId("field", 1)));
    EXPECT_EQ(s.list.offset().y, -35) << "back up, 10 px above the field at the list's top";
    EXPECT_EQ(s.page.offset().y, -100) << "the list already lay in the page";
}

TEST(Reveal, AnAnchorBringsTheFirstElementItMarksIntoViewOnceAndNoneWhenNothingIsMarked)
{
    NestedScrolls s;
    s.window->reveal(s.anchor);
    s.t.run_until_parked();
    EXPECT_TRUE(s.shown(ElementId("field", 5))) << "the first marked, in the list";
    EXPECT_FALSE(s.shown(ElementId("tail")));
    auto const list = s.list.offset();

    // Once: the user scrolls away and the frames that follow leave the places alone.
    s.page.set_offset({ 0, -1000 });
    s.window->refresh();
    s.t.run_until_parked();
    EXPECT_TRUE(s.shown(ElementId("tail")));
    EXPECT_EQ(s.list.offset(), list);

    s.marked = false;
    s.window->reveal(s.anchor);
    s.t.run_until_parked();
    EXPECT_TRUE(s.shown(ElementId("tail"))) << "nothing marked: nothing moves";
    EXPECT_EQ(s.page.offset().y, -380);
}

} // namespace
} // namespace gui
