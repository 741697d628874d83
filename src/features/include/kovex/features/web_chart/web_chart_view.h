// The web chart widget's frame around its page: a one-line header with the symbol, its last
// price and change, and the body the page's web view lies over. Each render follows the theme
// into the page and tells the page its full size and zoom when they change.
#pragma once

#include <kovex/features/web_chart/chart_web_page.h>
#include <kovex/features/web_chart/webview_placement.h>

#include <gui/app.h>

#include <memory>
#include <optional>

namespace kovex::features::web_chart {

struct WebChartView {
    std::shared_ptr<ChartWebPage> page;
    std::shared_ptr<AssetServer const> assets;
    // The canvas zoom the workspace gives the widget (1 outside the free canvas).
    double canvas_zoom { 1 };
    std::optional<kit::ThemePreset> theme_sent;
    bool build_tried { false };
    // What the page was last told of its layout; shared with the body's paint-time probe.
    std::shared_ptr<AppliedPlacement> applied = std::make_shared<AppliedPlacement>();

    gui::AnyElement render(gui::Window& window, gui::Context<WebChartView>& cx);
};

// {"t":"theme","theme":document}.
Json theme_push(Json document);

} // namespace kovex::features::web_chart
