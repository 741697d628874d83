// The view of one workspace widget, one case per view type: the account details, the news, the
// positions, the watchlist, the order history, the time and sales, the option chain, the native and web charts, and one
// case for every kind whose view is not built yet, which draws an empty body. The main view holds its extra dock
// instances (and later its canvas windows) as these, and reaches its own widgets through them too; the operations below
// pass a symbol, a lock or a key to whichever view the case holds, and do nothing for a view that cannot take it.
// The views are declared here only, so that what holds widgets need not include every view's header: a file that
// reads a view includes that view's header (canvas_widget_views.h has them all).
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/core/workspace/workspace_vocabulary.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/focus.h>
#include <gui/view.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gui {
class Window;
}

namespace kovex::features {

struct AccountDetailsView;
struct WidgetSearch;

namespace news {
struct NewsView;
}
namespace positions {
struct PositionsView;
}
namespace watchlist {
struct WatchlistView;
}
namespace order_history {
struct OrderHistoryView;
}
namespace time_and_sales {
struct TimeSalesView;
}
namespace option_chain {
struct OptionChainView;
}
namespace active_trader {
struct ActiveTraderView;
}
namespace level2 {
struct Level2View;
}
namespace order_entry {
struct OrderEntryView;
}
namespace native_chart {
struct NativeChartView;
}
namespace web_chart {
struct WebChartView;
}
namespace tv {
struct TvView;
}

// The body of a widget whose view is not built yet: nothing, at the widget's whole size.
struct EmptyWidgetBody {
    gui::AnyElement render(gui::Window& window, gui::Context<EmptyWidgetBody>& cx);
};

// A kind whose view is not built yet, with the view that stands in its body.
// The symbol search of a pending widget whose kind's view carries one: made when it is first
// shown, with the main view's hold on its events, and whether its card shows.
struct PendingSearch {
    std::optional<gui::Entity<WidgetSearch>> search;
    gui::Subscription events;
    bool open { false };
};

// It keeps the symbol the workspace gave a kind that shows one, so that feeds, drops, link groups
// and its own symbol search reach it as they will reach the kind's view; copies of the widget
// share it.
struct PendingWidget {
    core::PanelKind kind { core::PanelKind::Watchlist };
    gui::AnyView body;
    std::shared_ptr<std::optional<std::string>> symbol { std::make_shared<std::optional<std::string>>() };
    // None for a kind without a symbol search of its own.
    std::shared_ptr<PendingSearch> search {};
    // The live TV's view, whose body this is.
    std::optional<gui::Entity<tv::TvView>> tv {};
};

using CanvasWidget = std::variant<gui::Entity<AccountDetailsView>, gui::Entity<news::NewsView>,
    gui::Entity<positions::PositionsView>, gui::Entity<watchlist::WatchlistView>,
    gui::Entity<order_history::OrderHistoryView>, gui::Entity<time_and_sales::TimeSalesView>,
    gui::Entity<option_chain::OptionChainView>, gui::Entity<active_trader::ActiveTraderView>,
    gui::Entity<level2::Level2View>, gui::Entity<order_entry::OrderEntryView>, PendingWidget,
    gui::Entity<native_chart::NativeChartView>, gui::Entity<web_chart::WebChartView>>;

// The option chain, chart, active trader, time and sales, level 2 and order entry carry a
// symbol search of their own (the news widget's is the news view's).
bool kind_has_widget_search(core::PanelKind kind);

// A pending widget of the kind with an empty body of its own.
PendingWidget new_pending_widget(core::PanelKind kind, gui::App& app);

core::PanelKind canvas_widget_kind(CanvasWidget const& widget);
// The view to draw.
gui::AnyView canvas_widget_view(CanvasWidget const& widget);
// Whether the body may be drawn through the view cache: every kind but charts and live TV.
bool canvas_widget_cacheable(CanvasWidget const& widget);

// The symbol the widget shows, none when it shows none or it trims to nothing: the news widget's
// fed symbol, else the first of its symbols; a pending widget's kept symbol.
std::optional<std::string> canvas_widget_symbol(CanvasWidget const& widget, gui::App& app);
// Passes a symbol to the view (the news widget takes it as its fed symbol, the watchlist selects
// its row, a pending widget of a kind that shows a symbol keeps it).
void canvas_widget_set_symbol(CanvasWidget const& widget, std::string_view symbol, gui::App& app);
// Hands an answer of the symbol search to the view's own search, which keeps it only when it is
// the answer to its own query.
void canvas_widget_deliver_search_results(CanvasWidget const& widget, std::string const& query,
    std::vector<net::SymbolSearchResult> const& results, gui::App& app);
// The search of a view that carries one of its own (the time and sales, option chain, active
// trader and level 2), and whether the view shows its card; none for the other views.
struct OwnWidgetSearch {
    gui::Entity<WidgetSearch> search;
    bool open { false };
};
std::optional<OwnWidgetSearch> canvas_widget_own_search(CanvasWidget const& widget, gui::App& app);
// Shows the view's own search card with its field focused, or hides it and resets the search;
// whether the view carries a search of its own.
bool canvas_widget_open_search(CanvasWidget const& widget, gui::Window& window, gui::App& app);
bool canvas_widget_close_search(CanvasWidget const& widget, gui::App& app);
// A canvas window's view drops the search field of its header: the window's title bar opens its
// search as a card over the body.
void canvas_widget_enter_canvas_mode(CanvasWidget const& widget, gui::App& app);
// Tells the view whether it holds the keyboard lock (the order history and the time and sales
// show their cursor only while they hold it).
void canvas_widget_set_locked(CanvasWidget const& widget, bool locked, gui::App& app);
// Gives the view the canvas zoom it is drawn at; only views that lay out by pixels take it (the
// column widths of the positions, order history and time and sales tables, the native chart).
void canvas_widget_set_zoom(CanvasWidget const& widget, float zoom, gui::App& app);
// The view's own focus target under a lock, when it has one.
std::optional<gui::FocusHandle> canvas_widget_focus_handle(CanvasWidget const& widget, gui::App& app);
// Runs one of the kind's shortcut actions on the view; whether the view handled it.
bool canvas_widget_run_shortcut(
    CanvasWidget const& widget, std::string_view action, gui::Window& window, gui::App& app);

} // namespace kovex::features
