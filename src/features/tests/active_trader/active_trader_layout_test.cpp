// The active trader widget's layout over real stores: the waiting texts below the column header,
// the footer's texts apart in a narrow ladder, the controls above the ladder giving way only once
// its rows have none left, the "Live orders" badge always in view, and no control moved by a tick
// of Auto send or by a change of position.
#include "ladder_harness.h"

#include "../main_view/layout_check.h"
#include "../shared/drawn_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::active_trader {
namespace {

using core::OrderSide;
using testing::LadderHarness;
using testing::working_order;

bool drew(LadderHarness& h, std::string const& text)
{
    return features::testing::drew_text(*h.window, h.app(), text);
}

TEST(ActiveTraderView, TheWaitingTextsStartBelowTheColumnHeaderInAShortPanel)
{
    for (float const height : { 1000.0F, 330.0F, 300.0F, 285.0F }) {
        LadderHarness h({ 520, height });
        auto const header = h.t.bounds(*h.window, gui::ElementId("ladder-header"));
        auto const texts = h.t.bounds(*h.window, gui::ElementId("ladder-waiting"));
        ASSERT_TRUE(header && texts) << height;
        EXPECT_GE(texts->top(), header->bottom()) << height;
        if (height == 1000.0F) {
            EXPECT_GT(texts->top() - header->bottom(), 100) << "centred in a tall body";
        }
    }
}

TEST(ActiveTraderView, TheFooterTextsFitTheirCellsApartInANarrowLadder)
{
    for (float const width : { 520.0F, 380.0F, 300.0F, 260.0F }) {
        LadderHarness h({ width, 700 });
        h.quote(100.00, 99.99, 100.01);
        h.book({ { 9999, 109'001, 0 }, { 9998, 109'001, 0 }, { 10001, 0, 109'001 }, { 10002, 0, 109'001 } });
        h.orders({ working_order("B1", OrderSide::Buy, 99.98, 1200), working_order("B2", OrderSide::Buy, 99.97, 800),
            working_order("S1", OrderSide::Sell, 100.02, 2), working_order("S2", OrderSide::Sell, 100.03, 1500) });
        if (width >= 520) {
            EXPECT_TRUE(drew(h, "218002")) << width << ": the totals are shown whole";
        }
        auto const footer = h.t.bounds(*h.window, gui::ElementId("ladder-footer"));
        ASSERT_TRUE(footer) << width;
        features::testing::GlyphReader const reader(h.app());
        std::vector<features::testing::DrawnText> texts;
        for (auto& text : features::testing::drawn_texts(*h.window, h.app(), reader))
            if (text.box.top() >= footer->top() && text.box.bottom() <= footer->bottom()
                && (!text.clip || gui::intersect(*text.clip, text.box).size.height > 0))
                texts.push_back(std::move(text));
        EXPECT_GE(texts.size(), 4u) << width;
        for (auto const& fault : features::testing::text_faults(*h.window, texts))
            ADD_FAILURE() << width << ": " << fault;
        // Neighbouring texts stand apart by a few pixels at least.
        std::sort(texts.begin(), texts.end(), [](auto const& a, auto const& b) { return a.box.left() < b.box.left(); });
        for (std::size_t i = 1; i < texts.size(); ++i) {
            auto const right = texts[i - 1].clip ? std::min(texts[i - 1].box.right(), texts[i - 1].clip->right())
                                                 : texts[i - 1].box.right();
            EXPECT_GE(texts[i].box.left() - right, 4)
                << width << ": \"" << texts[i - 1].text << "\" and \"" << texts[i].text << "\"";
        }
    }
}

// Only the ladder's rows give way, down to none, while the widget has room for its controls; in
// a shorter one the position header gives way whole, then the quote buttons, then the quantity
// and duration rows, and the badge then stands at the toolbar's end, in room kept for it, as it
// does while those rows are folded away. A tick of Auto send moves no control.
TEST(ActiveTraderView, WithAutoSendOnTheLiveBadgeStaysInViewWhileTheRowsGiveWay)
{
    struct Case {
        float height;
        bool collapsed;
        bool auto_send_row_shown;
    };
    constexpr std::array<char const*, 3> parts { "at-quantity", "at-quotes", "at-position" };
    // Each part's height where all are drawn, the first case.
    std::array<float, 3> heights {};
    float least_rows_with_all = 1e9F;
    for (auto const& c :
        std::vector<Case> { { 1000, false, true }, { 420, false, true }, { 330, false, true }, { 280, false, true },
            { 250, false, false }, { 200, false, false }, { 1000, true, false }, { 200, true, false } }) {
        LadderHarness h({ 300, c.height });
        h.quote(100, 99.99, 100.01);
        if (c.collapsed)
            h.t.click(*h.window, gui::ElementId("at-collapse"));
        auto const places = [&] {
            std::vector<std::optional<gui::Bounds>> found;
            for (auto const* id : { "at-toolbar", "at-buy-mkt", "at-sell-mkt", "at-cancel-all", "at-auto-send",
                     "at-buy-ask", "at-sell-bid", "at-position", "ladder-rows" })
                found.push_back(h.t.bounds(*h.window, gui::ElementId(id)));
            return found;
        };
        auto const off = places();
        h.act([](ActiveTraderView& v, auto& cx) {
            v.auto_send = true;
            cx.notify();
        });
        EXPECT_EQ(places(), off) << c.height << (c.collapsed ? ", collapsed" : "") << ": a tick of Auto send moved";
        auto const widget = h.t.bounds(*h.window, gui::ElementId("active-trader"));
        auto const controls = h.t.bounds(*h.window, gui::ElementId("at-controls"));
        auto const rows = h.t.bounds(*h.window, gui::ElementId("ladder-rows"));
        ASSERT_TRUE(widget && rows) << c.height;
        auto const in_view = [&](char const* id, std::optional<gui::Bounds> area) {
            auto const shown = h.t.bounds(*h.window, gui::ElementId(id));
            if (!shown || !area)
                return false;
            auto const viewport
                = gui::intersect(gui::intersect(*area, *widget), { { 0, 0 }, h.window->viewport_size() });
            auto const out = features::testing::overhang(*shown, viewport);
            return out.x <= features::testing::layout_slack && out.y <= features::testing::layout_slack;
        };

        // The parts give way whole, in their order, only where the rows have none left to give.
        if (!c.collapsed) {
            std::optional<std::size_t> given_way;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                bool const drawn = in_view(parts[i], controls);
                EXPECT_EQ(drawn || h.t.element(*h.window, gui::ElementId(parts[i])), drawn)
                    << c.height << ": " << parts[i] << " is cut";
                if (c.height == 1000)
                    heights[i] = drawn ? h.t.bounds(*h.window, gui::ElementId(parts[i]))->size.height : 0;
                if (drawn && given_way)
                    ADD_FAILURE() << c.height << ": " << parts[i] << " is drawn below " << parts[*given_way];
                if (!drawn && !given_way) {
                    given_way = i;
                    EXPECT_LT(rows->size.height, heights[i] + 1 + features::testing::layout_slack)
                        << c.height << ": " << parts[i] << " gives way where the rows have room for it";
                }
            }
            if (!given_way)
                least_rows_with_all = std::min(least_rows_with_all, rows->size.height);
        }

        EXPECT_EQ(in_view("at-auto-send", controls) && in_view("at-live-orders", controls), c.auto_send_row_shown)
            << c.height;
        if (c.auto_send_row_shown) {
            EXPECT_FALSE(h.t.element(*h.window, gui::ElementId("at-live-orders-toolbar")))
                << c.height << ": one badge, beside the box";
            continue;
        }
        EXPECT_TRUE(in_view("at-live-orders-toolbar", widget)) << c.height << ": the toolbar says the ladder sends";
        EXPECT_FALSE(h.t.element(*h.window, gui::ElementId("at-live-orders"))) << c.height;
        // At the toolbar's end, after the order buttons and the room of Flatten and Reverse.
        auto const badge = h.t.bounds(*h.window, gui::ElementId("at-live-orders-toolbar"));
        auto const cancel = h.t.bounds(*h.window, gui::ElementId("at-cancel-all"));
        ASSERT_TRUE(badge && cancel) << c.height;
        EXPECT_TRUE(badge->top() >= cancel->bottom() || badge->left() >= cancel->right() + 100)
            << c.height << ": the badge stands before the order buttons' end";
    }
    EXPECT_GT(heights[2], 0) << "the position header is drawn in a tall widget";
    EXPECT_LT(least_rows_with_all, 22) << "the rows gave way to less than a row before any control";
}

// A fill that opens, turns or closes the position relabels the sell button and brings or takes
// Flatten and Reverse: no sending control moves, and neither does the ladder below, at a width
// where the toolbar takes one line and at those where it wraps.
TEST(ActiveTraderView, AChangeOfPositionMovesNoSendingControl)
{
    for (float const width : { 520.0F, 330.0F, 260.0F }) {
        LadderHarness h({ width, 900 });
        h.quote(100, 99.99, 100.01);
        auto const places = [&] {
            std::vector<std::optional<gui::Bounds>> found;
            for (auto const* id : { "at-buy-mkt", "at-sell-mkt", "at-cancel-all", "at-buy-ask", "at-sell-bid" })
                found.push_back(h.t.bounds(*h.window, gui::ElementId(id)));
            found.push_back(h.t.bounds(*h.window, gui::ElementId("at-bid", 100'00)));
            return found;
        };
        auto const flat = places();
        for (auto const& place : flat)
            ASSERT_TRUE(place) << width;
        EXPECT_TRUE(drew(h, "Short Mkt"));
        h.position(200);
        EXPECT_TRUE(drew(h, "Sell Mkt"));
        ASSERT_TRUE(h.t.bounds(*h.window, gui::ElementId("at-flatten")));
        EXPECT_EQ(places(), flat) << "long, at " << width << " px";
        h.position(-50);
        EXPECT_EQ(places(), flat) << "short, at " << width << " px";
        h.positions_loaded();
        EXPECT_FALSE(h.t.bounds(*h.window, gui::ElementId("at-flatten")));
        EXPECT_EQ(places(), flat) << "closed, at " << width << " px";
    }
}

} // namespace
} // namespace kovex::features::active_trader
