// What closed widgets leave behind in the signed-in window: a widget of every kind added to the
// canvas or the dock, drawn, one of them popped out, and all of them closed again leave as many
// live entities as there were before they opened (their views, the controls' states, the
// tooltips and the subscriptions' observers gone with them).
#include "canvas_harness.h"

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/canvas_placement.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/dock_actions.h>
#include <kovex/features/main_view/popout_windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovex::features {
namespace {

using testing::opened_on_canvas;
using testing::Workspace;

// Draws every open window twice, as the pointer-free frames after a change do.
void draw_all(Workspace& w)
{
    for (auto* window : w.app().windows())
        window->refresh();
    w.redraw();
    w.redraw();
}

void close_other_windows(Workspace& w)
{
    for (auto* window : w.app().windows())
        if (window != &w.window())
            w.app().request_close(*window);
    w.test().run_until_parked();
    draw_all(w);
}

TEST(ClosedWidgets, EveryKindAddedToTheCanvasAndClosedLeavesTheLiveEntitiesAsBefore)
{
    Workspace w(opened_on_canvas({}));
    w.sign_in();
    draw_all(w);
    auto const before = w.app().entity_count();

    std::vector<std::uint64_t> opened;
    for (std::size_t kind = 0; kind < core::panel_kind_count; ++kind) {
        auto const at = static_cast<float>(kind) * 30;
        auto const id = w.update([&](MainView& v, gui::Context<MainView>& cx) {
            return append_canvas_window(
                v, static_cast<core::PanelKind>(kind), core::CanvasRect { at, at, 420, 300 }, cx);
        });
        ASSERT_TRUE(id) << "kind " << kind;
        opened.push_back(*id);
        draw_all(w);
    }
    ASSERT_GT(w.app().entity_count(), before);
    w.update([&](MainView& v, gui::Context<MainView>& cx) { popout_canvas_window(v, opened.front(), cx); });
    draw_all(w);
    ASSERT_EQ(w.app().windows().size(), 2u);

    close_other_windows(w);
    for (auto const id : opened)
        w.update([id](MainView& v, gui::Context<MainView>& cx) { close_canvas_window(v, id, cx); });
    draw_all(w);
    EXPECT_TRUE(w.view().canvas.windows.empty());
    EXPECT_EQ(w.app().entity_count(), before);
}

TEST(ClosedWidgets, EveryKindAddedToTheDockAndClosedLeavesTheLiveEntitiesAsBefore)
{
    Workspace w;
    w.sign_in();
    draw_all(w);
    auto const before = w.app().entity_count();
    auto const tabs_before = core::dock_all_tabs(w.view().dock);
    ASSERT_FALSE(tabs_before.empty());
    auto const island = core::dock_find_island_of_tab(w.view().dock, tabs_before.front());
    ASSERT_TRUE(island);

    for (std::size_t kind = 0; kind < core::panel_kind_count; ++kind) {
        w.update([&](MainView& v, gui::Context<MainView>& cx) {
            add_dock_widget_from_menu(v, *island, static_cast<core::PanelKind>(kind), cx);
        });
        draw_all(w);
    }
    auto const tabs = core::dock_all_tabs(w.view().dock);
    ASSERT_EQ(tabs.size(), tabs_before.size() + core::panel_kind_count);
    ASSERT_GT(w.app().entity_count(), before);

    for (auto const tab : tabs)
        if (std::find(tabs_before.begin(), tabs_before.end(), tab) == tabs_before.end())
            w.update([tab](MainView& v, gui::Context<MainView>& cx) { close_dock_tab(v, tab, cx); });
    draw_all(w);
    EXPECT_EQ(core::dock_all_tabs(w.view().dock), tabs_before);
    EXPECT_EQ(w.app().entity_count(), before);
}

} // namespace
} // namespace kovex::features
