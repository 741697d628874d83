// The signed-in main window of the workspace harness opened on a canvas: canvas.json written in
// canvas mode with the windows and view a test gives before the main view loads it, and the
// writes of canvas.json since the last look, as cloud sync heard of them.
#pragma once

#include "workspace_harness.h"

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/kit/prim/root.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kovex::features::testing {

inline core::CanvasWindow canvas_window(std::uint64_t id, core::PanelKind kind, float x, float y, float w, float h)
{
    return core::CanvasWindow { id, kind, x, y, w, h, std::nullopt, std::nullopt };
}

struct CanvasView {
    float zoom { 1 };
    float pan_x { 0 };
    float pan_y { 0 };
};

inline WorkspaceOptions opened_on_canvas(std::vector<core::CanvasWindow> windows, CanvasView at = {})
{
    auto layout = core::default_canvas_layout(1);
    layout.mode = core::WorkspaceMode::Canvas;
    layout.windows = std::move(windows);
    layout.zoom = at.zoom;
    layout.pan_x = at.pan_x;
    layout.pan_y = at.pan_y;
    WorkspaceOptions options;
    options.seed = [layout = std::move(layout)](storage::Stores&) {
        core::ManualClock const clock;
        EXPECT_TRUE(storage::write_canvas_layout_file(layout, clock).has_value());
    };
    return options;
}

// The same with the web chart chosen as the chart renderer.
inline WorkspaceOptions web_charts_on_canvas(std::vector<core::CanvasWindow> windows)
{
    auto options = opened_on_canvas(std::move(windows));
    options.seed = [layout = std::move(options.seed)](storage::Stores& files) {
        layout(files);
        storage::set_chart_renderer(storage::ChartRenderer::Web, files.prefs_store());
    };
    return options;
}

inline std::size_t canvas_saves(Workspace& w)
{
    std::size_t count = 0;
    while (auto signal = w.sync->try_receive())
        if (auto const* edit = std::get_if<storage::SyncLocalEdit>(&*signal))
            count += static_cast<std::size_t>(
                std::count(edit->categories.begin(), edit->categories.end(), storage::SyncCategory::DesktopCanvas));
    return count;
}

// The texts of the notifications the window shows, oldest first.
inline std::vector<std::string> notices(Workspace& w)
{
    std::vector<std::string> texts;
    auto const root = kit::root_of(w.window(), w.app());
    for (auto const& shown : root->read(w.app()).notification_list.read(w.app()).notifications)
        texts.push_back(shown.read(w.app()).message.value_or(""));
    return texts;
}

inline core::CanvasLayout stored_canvas(Workspace& w)
{
    return storage::load_canvas_layout(1, w.clock);
}

} // namespace kovex::features::testing
