// The live TV in the signed-in workspace: a TV tab added to the dock loads the TV page.
#include "../main_view/workspace_harness.h"

#include <kovex/features/main_view/widget_views.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace kovex::features {
namespace {

using core::PanelKind;

TEST(TvWorkspace, ATvTabAddedToTheDockLoadsTheTvPage)
{
    testing::Workspace w;
    w.sign_in();
    // The first brings the hidden primary back; the second adds an instance.
    for (int k = 0; k < 2; ++k) {
        w.test().click(w.window(), gui::ElementId("island-7-add"));
        w.redraw();
        w.test().click(w.window(), gui::ElementId("add-7-Tv"));
        w.redraw();
    }
    auto const added = std::find_if(w.view().dock_instances.begin(), w.view().dock_instances.end(),
        [](auto const& entry) { return entry.first.kind == PanelKind::Tv; });
    ASSERT_NE(added, w.view().dock_instances.end());
    EXPECT_EQ(canvas_widget_kind(added->second), PanelKind::Tv);
    auto const& views = w.test().platform().web_views;
    EXPECT_EQ(std::count_if(views.begin(), views.end(),
                  [](auto const& v) { return v->urls == std::vector<std::string> { "kovex://tv/index.html" }; }),
        1);
}

} // namespace
} // namespace kovex::features
