// The order entry widget drawn in a headless window: the empty grid's draft row, the lock over
// the grid while previews are out, the problems worked out once per change rather than per
// frame, typing into a cell, a menu opened and picked from, the horizontal bar of a narrow widget
// and the heights of each table density.
#include "entry_harness.h"
#include "entry_rows.h"

#include "../shared/drawn_text.h"
#include "kit_harness.h"

#include <kovex/features/order_entry/entry_cell_editors.h>
#include <kovex/features/order_entry/entry_render.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/kit/kit_stores.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kovex::features::order_entry {
namespace {

using core::Grouping;
using testing::EntryHarness;

struct DrawnEntry : EntryHarness {
    DrawnEntry()
    {
        kit::testing::load_fonts_and_icons(t);
        draw_widget = true;
        frame_now();
    }

    bool shows(gui::ElementId const& id) { return t.element(*window, id) != nullptr; }
    bool drew(std::string const& text) { return features::testing::drew_text(*window, app(), text); }

    void stage(std::vector<core::EntryRow> rows, Grouping grouping)
    {
        act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            v.rows = std::move(rows);
            v.grouping = grouping;
            v.send_mode_chosen = true;
            cx.notify();
        });
        frame_now();
    }
};

TEST(EntryWidget, AnEmptyGridShowsTheDraftRow)
{
    DrawnEntry h;
    EXPECT_TRUE(h.shows("oe"));
    EXPECT_TRUE(h.shows("oe-draft"));
    EXPECT_FALSE(h.shows("oe-delete"));
    EXPECT_TRUE(h.drew("Confirm and Send"));
    EXPECT_TRUE(h.drew("Symbol"));
    h.t.click(*h.window, gui::ElementId("oe-draft"));
    h.frame_now();
    EXPECT_EQ(h.read().rows.size(), 1u);
    EXPECT_TRUE(h.shows(gui::ElementId("oe-row", h.read().rows.front().id)));
    EXPECT_TRUE(h.shows("oe-delete"));
}

TEST(EntryWidget, PreviewsLockTheGrid)
{
    DrawnEntry h;
    h.stage({ testing::stock_row(1, "AAA"), testing::stock_row(2, "BBB") }, Grouping::BlastAll);
    EXPECT_FALSE(h.shows("oe-lock"));
    SendPlan plan;
    plan.staged.rows.resize(2);
    h.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.stage = stage::Previewing { plan, {}, {}, false };
        cx.notify();
    });
    h.frame_now();
    EXPECT_TRUE(h.shows("oe-lock"));
    EXPECT_TRUE(h.drew("Previewing 2 orders\u2026"));
}

TEST(EntryWidget, ProblemsAreWorkedOutOncePerChangeNotPerFrame)
{
    DrawnEntry h;
    h.quote("AAA", 10, 10.2);
    auto bad = testing::stock_row(1, "AAA", "100", "");
    h.stage({ bad, testing::stock_row(2, "AAA") }, Grouping::BlastAll);
    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.show_problems = true;
        cx.notify();
    });
    for (int i = 0; i < 3; ++i)
        h.frame_now();
    ASSERT_TRUE(h.read().problems_cache);
    EXPECT_EQ(h.read().problems_cache->builds, 1u);
    EXPECT_FALSE(h.read().problems_cache->problems.empty());
    EXPECT_TRUE(h.shows("oe-notes"));

    h.quote("AAA", 10.1, 10.3);
    h.frame_now();
    h.frame_now();
    EXPECT_EQ(h.read().problems_cache->builds, 2u);

    h.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        v.rows.front().price.text = "10.00";
        cx.notify();
    });
    h.frame_now();
    EXPECT_EQ(h.read().problems_cache->builds, 3u);
    EXPECT_TRUE(h.read().problems_cache->problems.empty());
}

TEST(EntryWidget, TypedQuantitiesReachTheRow)
{
    DrawnEntry h;
    h.stage({ testing::stock_row(1, "AAA") }, Grouping::Single);
    h.frame_now();
    auto const editor = entry_cell_editor(h.read(), 1, core::EntryCell::Quantity);
    ASSERT_TRUE(editor);
    EXPECT_EQ(*kit::input_text(editor->read(h.app())), "100");
    h.t.click(*h.window, gui::ElementId("oe-qty", 1));
    h.frame_now();
    h.frame_now();
    EXPECT_TRUE(kit::input_focus_handle(editor->read(h.app())).is_focused(*h.window));
    h.t.press(*h.window, "end");
    h.t.type(*h.window, "5");
    h.frame_now();
    EXPECT_EQ(h.read().rows.front().quantity, "1005");
}

TEST(EntryWidget, AMenuOpensUnderItsCellAndItsPickChangesTheRow)
{
    DrawnEntry h;
    h.stage({ testing::stock_row(1, "AAA") }, Grouping::Single);
    ASSERT_TRUE(h.shows(gui::ElementId("oe-m-kind", 1)));
    h.t.click(*h.window, gui::ElementId("oe-m-kind", 1));
    h.frame_now();
    ASSERT_TRUE(h.read().open_picker.has_value());
    ASSERT_TRUE(h.shows("oe-menu"));
    h.t.click(*h.window, gui::ElementId("oe-mi", 1));
    h.frame_now();
    EXPECT_EQ(h.read().rows.front().kind, core::EntryKind::Call);
    EXPECT_FALSE(h.shows("oe-menu"));
}

TEST(EntryWidget, InANarrowIslandTheHorizontalBarReachesTheRightHandColumnsAndBack)
{
    DrawnEntry h;
    h.stage({ testing::stock_row(1, "AAA") }, Grouping::Single);
    h.window->resize({ 490, 400 });
    h.frame_now();
    h.frame_now();
    ASSERT_TRUE(h.shows("oe-grid-hbar"));
    auto const wrap = h.t.bounds(*h.window, "oe-grid-wrap");
    auto const header = h.t.bounds(*h.window, "oe-header");
    ASSERT_TRUE(wrap && header);
    ASSERT_GE(header->size.width, 972.0F);
    ASSERT_GT(header->right(), wrap->right() + 400) << "the right-hand columns start out of sight";

    // A press on the bar's track near its right end: the thumb jumps there and the grid follows.
    h.t.click(*h.window, { wrap->right() - 4, wrap->bottom() - 3 });
    h.frame_now();
    auto const scrolled = h.t.bounds(*h.window, "oe-header");
    ASSERT_TRUE(scrolled);
    EXPECT_LT(h.read().grid_scroll.offset().x, -400.0F);
    EXPECT_LE(scrolled->right(), wrap->right() + 1) << "the TIF and row-menu columns are in sight";
    EXPECT_GT(scrolled->right(), wrap->right() - 20);

    h.t.click(*h.window, { wrap->left() + 4, wrap->bottom() - 3 });
    h.frame_now();
    EXPECT_EQ(h.read().grid_scroll.offset().x, 0.0F) << "and back to the first columns";
}

TEST(EntryWidget, TheHeaderAndRowsTakeTheTableDensitysHeights)
{
    struct Case {
        storage::TableDensity density;
        float header;
        float row;
        float draft;
    };
    for (auto const& [density, header, row, draft] : std::array<Case, 3> { {
             { storage::TableDensity::Compact, 24, 22, 24 },
             { storage::TableDensity::Standard, 26, 24, 24 },
             { storage::TableDensity::Comfortable, 28, 28, 28 },
         } }) {
        SCOPED_TRACE(std::string(storage::table_density_text(density)));
        DrawnEntry h;
        h.window->set_rem_size(14);
        kit::set_kit_stores(h.app(), { h.prefs.get(), nullptr, {} });
        storage::set_table_density(density, *h.prefs);
        h.act([](OrderEntryView&, gui::Context<OrderEntryView>& cx) { cx.notify(); });
        h.frame_now();
        EXPECT_FLOAT_EQ(h.t.bounds(*h.window, "oe-header")->size.height, header);
        EXPECT_FLOAT_EQ(h.t.bounds(*h.window, "oe-draft")->size.height, draft);
        h.stage({ testing::stock_row(1, "AAA") }, Grouping::Single);
        EXPECT_FLOAT_EQ(h.t.bounds(*h.window, gui::ElementId("oe-row", 1))->size.height, row);
    }
}

} // namespace
} // namespace kovex::features::order_entry
