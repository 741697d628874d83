// The web chart widget's frame around its page: a one-line header with the symbol, its last
// price and change and the full-screen button, and the body the page's web view lies over. Each render follows the
// theme into the page and tells the page its full size and zoom when they change.
#pragma once

#include <kovex/features/web_chart/chart_web_page.h>
#include <kovex/features/web_chart/webview_placement.h>

#include <kovex/app/ports/network_port.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <gui/app.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::web_chart {

// The page moved to another symbol (its own picker or a message): the widget's link group follows.
struct WebChartSymbolChosen {
    std::string symbol;
};
// The header's full-screen button: the workspace shows this chart maximized, or restores it.
struct WebChartFullscreenRequested {
    bool operator==(WebChartFullscreenRequested const&) const = default;
};
// A mouse press inside the page, which the window around it does not see.
struct WebChartPagePressed {
    bool operator==(WebChartPagePressed const&) const = default;
};
using WebChartEvent = std::variant<WebChartSymbolChosen, WebChartFullscreenRequested, WebChartPagePressed>;

struct WebChartView {
    using Event = WebChartEvent;

    std::shared_ptr<ChartWebPage> page;
    std::shared_ptr<AssetServer const> assets;
    // The canvas zoom the workspace gives the widget (1 outside the free canvas).
    double canvas_zoom { 1 };
    std::optional<kit::ThemePreset> theme_sent;
    bool build_tried { false };
    // What the page was last told of its layout; shared with the body's paint-time probe.
    std::shared_ptr<AppliedPlacement> applied = std::make_shared<AppliedPlacement>();

    // Set by the workspace's factory (web_chart_widget.h): the store observers, the page's
    // market-data subscriber, and where its settings are saved (none: not saved).
    std::vector<gui::Subscription> observers;
    std::optional<app::MarketDataSubscription> subscription;
    storage::ChartStateStore* chart_state { nullptr };
    std::optional<storage::ChartSlot> slot;
    // Holds the page's references on order-flow symbols and gives them back when dropped.
    std::shared_ptr<void> flow_hold;

    gui::AnyElement render(gui::Window& window, gui::Context<WebChartView>& cx);
};

// {"t":"theme","theme":document}.
Json theme_push(Json document);

} // namespace kovex::features::web_chart
