// The web chart widget's frame around its page: a one-line header with the symbol, its last
// price and change, its symbol search and the full-screen button, and the body the page's web view lies over. Each
// render follows the theme into the page and tells the page its full size and zoom when they change.
#pragma once

#include <kovex/features/web_chart/chart_web_page.h>
#include <kovex/features/web_chart/cover_host.h>
#include <kovex/features/web_chart/webview_placement.h>

#include <kovex/app/ports/network_port.h>
#include <kovex/core/linked_orders/exit_orders.h>
#include <kovex/features/shared/widget_search.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <gui/app.h>
#include <gui/geometry.h>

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
// A Shift or Alt click on the chart's price pane while the ticket takes exits from charts: a
// stop loss or take profit at that price for the chart's symbol.
struct WebChartExitClick {
    std::string symbol;
    double price { 0 };
    core::ExitKind kind { core::ExitKind::TakeProfit };
};
// The page's gestures (points in window coordinates) and presses, for the workspace around it.
using WebChartEvent = std::variant<WebChartSymbolChosen, WebChartFullscreenRequested, PageCanvasGesture, PagePressed,
    WebChartExitClick>;

struct WebChartView {
    using Event = WebChartEvent;

    std::shared_ptr<ChartWebPage> page;
    std::shared_ptr<AssetServer const> assets;
    // The canvas zoom the workspace gives the widget (1 outside the free canvas), and the native
    // zoom of the page, its part at or above 1.
    double canvas_zoom { 1 };
    double page_zoom { 1 };
    std::optional<kit::ThemePreset> theme_sent;
    bool build_tried { false };
    // What the page was last told of its layout; shared with the body's paint-time probe, which
    // also keeps where the page lay in the window at the last paint.
    std::shared_ptr<AppliedPlacement> applied = std::make_shared<AppliedPlacement>();
    std::shared_ptr<gui::Point<gui::Pixels>> page_origin = std::make_shared<gui::Point<gui::Pixels>>();
    // The picture of the page that stands in for the web view while floating interface covers
    // it; the body's paint tells it where the body lies.
    std::shared_ptr<CoverHost> cover = std::make_shared<CoverHost>();

    // Set by the workspace's factory (web_chart_widget.h): the store observers, the page's
    // market-data subscriber, and where its settings are saved (none: not saved).
    std::vector<gui::Subscription> observers;
    std::optional<app::MarketDataSubscription> subscription;
    storage::ChartStateStore* chart_state { nullptr };
    std::optional<storage::ChartSlot> slot;
    // Holds the page's references on order-flow symbols and gives them back when dropped.
    std::shared_ptr<void> flow_hold;

    // The widget's own symbol search in its header, made at the first render outside a canvas
    // window (its field belongs to a window); a canvas window's title bar holds the search of a
    // chart in it instead.
    std::optional<app::NetworkPort> net;
    std::optional<gui::Entity<WidgetSearch>> search;
    std::vector<gui::Subscription> search_events;
    bool search_open { false };
    bool in_canvas_window { false };

    gui::AnyElement render(gui::Window& window, gui::Context<WebChartView>& cx);
};

// {"t":"theme","theme":document}.
Json theme_push(Json document);

} // namespace kovex::features::web_chart
