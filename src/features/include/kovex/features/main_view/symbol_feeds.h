// News that reaches the main view rather than one widget, handed on in a fixed order: a symbol
// chosen in the title bar's search goes to the primary widgets that follow it (never to their
// link groups), and the answers of symbol searches go to every widget's own search.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/core/workspace/workspace_vocabulary.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>

#include <string>
#include <string_view>
#include <vector>

namespace kovex::features {

// The symbol to the primary option chain, chart and order entry, then the depth views; the chart
// is the web chart's place (the main view holds no native chart of its own yet). The watchlist,
// positions, order history, account details, news and live TV are not fed.
void feed_primary_views(MainView& view, std::string_view symbol, gui::Context<MainView>& cx);
// The same without the chart: the symbol waiting at sign-in, before the chart is set up.
void feed_primary_views_without_charts(MainView& view, std::string_view symbol, gui::Context<MainView>& cx);
// Remembers the symbol as the one last fed and gives it to the primary active trader, time and
// sales and level 2.
void feed_primary_depth_views(MainView& view, std::string_view symbol, gui::Context<MainView>& cx);

// An answer of the symbol search: to the primary widgets' searches, then those of the canvas
// windows, then those of the extra dock instances. Each search keeps only its own answer.
void route_symbol_search_results(MainView& view, std::string const& query,
    std::vector<net::SymbolSearchResult> const& results, gui::Context<MainView>& cx);

} // namespace kovex::features
