// The feeds of a chosen symbol and the routing of symbol search answers.
#include <kovex/features/main_view/symbol_feeds.h>

#include <kovex/features/main_view/canvas_widget_views.h>
#include <kovex/features/main_view/widget_symbols.h>

namespace kovex::features {

namespace {

// Pushes a chosen symbol into the main view's primary widgets and hands symbol search answers to
// the widgets that may have asked. The two wider feeds serve their own panel kinds first and end
// in feed_primary_depth_views, which stores the symbol, records the dock symbols and notifies, so
// that bookkeeping happens once per choice. A kind with no entry in view.primaries is skipped: a
// feed never creates a widget.
void feed_primary(MainView const& view, core::PanelKind kind, std::string_view symbol, gui::App& app)
{
    if (auto const found = view.primaries.find(kind); found != view.primaries.end())
        canvas_widget_set_symbol(found->second, symbol, app);
}

} // namespace

void feed_primary_views(MainView& view, std::string_view symbol, gui::Context<MainView>& cx)
{
    for (auto const kind : { core::PanelKind::OptionChain, core::PanelKind::Chart, core::PanelKind::OrderEntry })
        feed_primary(view, kind, symbol, cx.app());
    feed_primary_depth_views(view, symbol, cx);
}

// Differs from feed_primary_views only in leaving the primary chart on the symbol it has;
// primary_symbol still moves to the new one.
void feed_primary_views_without_charts(MainView& view, std::string_view symbol, gui::Context<MainView>& cx)
{
    for (auto const kind : { core::PanelKind::OptionChain, core::PanelKind::OrderEntry })
        feed_primary(view, kind, symbol, cx.app());
    feed_primary_depth_views(view, symbol, cx);
}

void feed_primary_depth_views(MainView& view, std::string_view symbol, gui::Context<MainView>& cx)
{
    // Stored as an owned copy, since the view passed in may not outlive the call, and stored even
    // when none of the depth panels exists.
    view.primary_symbol = std::string(symbol);
    for (auto const kind : { core::PanelKind::ActiveTrader, core::PanelKind::TimeSales, core::PanelKind::Level2 })
        feed_primary(view, kind, symbol, cx.app());
    record_dock_symbols(view, cx.app());
    cx.notify();
}

// Nothing here knows which widget asked, so the answer goes to all of them together with its
// query, which lets a receiver tell whether it is the one it waits for.
void route_symbol_search_results(MainView& view, std::string const& query,
    std::vector<net::SymbolSearchResult> const& results, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    for (auto const& [kind, widget] : view.primaries)
        canvas_widget_deliver_search_results(widget, query, results, app);
    for (auto const& [id, widget] : view.canvas_widgets)
        canvas_widget_deliver_search_results(widget, query, results, app);
    for (auto const& [tab, widget] : view.dock_instances)
        canvas_widget_deliver_search_results(widget, query, results, app);
    // The title-bar searches held for canvas charts.
    for (auto const& [id, held] : view.canvas_held_searches)
        if (held && held->search)
            held->search->update(app, [&](WidgetSearch& search, gui::Context<WidgetSearch>& scx) {
                set_widget_search_results(search, query, results, scx);
            });
}

} // namespace kovex::features
