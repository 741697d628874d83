// A widget's web page through the renders' updates: the page zoom never below 1.0 on the canvas,
// native calls only on change, the settings page hiding every page but a popped-out one, a
// popped-out page keeping its own geometry, and a maximized page without the canvas's shape.
#include <kovex/features/main_view/web_view_state.h>

#include "page_zoom_steps.h"

#include <gui/elements/div.h>
#include <gui/test.h>
#include <gui/test_platform.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kovex::features {
namespace {

CanvasWebViewPlacement on_canvas(float zoom, bool on_screen, std::vector<gui::Bounds> clips = {})
{
    CanvasWebViewPlacement placement;
    placement.zoom = zoom;
    placement.on_screen = on_screen;
    placement.clip_rects = std::move(clips);
    return placement;
}

struct Page {
    gui::TestApp t;
    gui::Window& window { t.draw({ 400, 300 }, [] { return gui::AnyElement(gui::div()); }) };
    std::shared_ptr<gui::PlatformWebView> view { t.app().create_web_view(window, {}) };
    gui::TestWebView& fake { *t.platform().web_views.back() };
    WebViewPlacementState state;
};

TEST(WebViewCanvasUpdate, ThePageZoomFollowsTheCanvasOnlyAboveOneAndOnlyOnChange)
{
    Page p;
    for (auto const& step : testing::page_zoom_steps) {
        EXPECT_TRUE(web_view_canvas_update(p.state, on_canvas(step.canvas_zoom, true), p.view.get()));
        EXPECT_EQ(p.state.canvas_zoom, step.canvas_zoom);
        EXPECT_NEAR(p.state.page_zoom, step.page_zoom, 1e-6) << step.canvas_zoom;
        EXPECT_NEAR(p.fake.zoom, step.page_zoom, 1e-6) << step.canvas_zoom;
    }
    EXPECT_EQ(p.fake.visibility_calls, 1) << "shown once, then unchanged";
    EXPECT_EQ(p.state.corner_radii, (std::array<float, 4> { 0, 6, 6, 6 }));
}

TEST(WebViewUpdates, TheSettingsPageHidesEveryPageButAPoppedOutOne)
{
    Page docked;
    Page out;
    out.state.popped_out = true;
    for (auto* p : { &docked, &out }) {
        web_view_dock_update(p->state, true, p->view.get());
        EXPECT_TRUE(p->fake.visible);
        // The dock render's shown flag with the settings page on screen.
        web_view_dock_update(p->state, false, p->view.get());
    }
    EXPECT_FALSE(docked.fake.visible);
    EXPECT_TRUE(out.fake.visible) << "a popped-out page stays in its window";

    // A covered page whose snapshot is drawn in its place is hidden; uncovered, it shows again.
    docked.state.covered = true;
    docked.state.snapshot_ready = true;
    web_view_dock_update(docked.state, true, docked.view.get());
    EXPECT_FALSE(docked.fake.visible);
    docked.state.covered = false;
    web_view_dock_update(docked.state, true, docked.view.get());
    EXPECT_TRUE(docked.fake.visible);
}

TEST(WebViewUpdates, APoppedOutPageKeepsItsGeometryAndAMaximizedOneLosesTheCanvassShape)
{
    Page p;
    p.state.popped_out = true;
    p.state.corner_radii = { 1, 2, 3, 4 };
    gui::Bounds const clip { { 0, 0 }, { 50, 50 } };
    EXPECT_FALSE(web_view_canvas_update(p.state, on_canvas(1.2f, false, { clip }), p.view.get()));
    EXPECT_TRUE(p.state.clip_rects.empty()) << "the clip list is dropped";
    EXPECT_EQ(p.state.corner_radii, (std::array<float, 4> { 1, 2, 3, 4 }));
    EXPECT_EQ(p.state.page_zoom, 1.0);
    EXPECT_TRUE(p.fake.visible);

    Page m;
    web_view_canvas_update(m.state, on_canvas(1.2f, true, { clip }), m.view.get());
    EXPECT_TRUE(web_view_maximized_update(m.state, false, m.view.get()));
    EXPECT_TRUE(m.state.clip_rects.empty());
    EXPECT_FALSE(m.state.canvas_frame);
    EXPECT_EQ(m.state.corner_radii, (std::array<float, 4> { 0, 0, 0, 0 }));
    EXPECT_EQ(m.fake.zoom, 1.0);
    EXPECT_TRUE(m.fake.visible);
    EXPECT_TRUE(web_view_hide_update(m.state, m.view.get()));
    EXPECT_FALSE(m.fake.visible);
}

} // namespace
} // namespace kovex::features
