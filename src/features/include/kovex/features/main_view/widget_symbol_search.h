// A widget's own symbol search as the workspace shows it: the title bar's search button opens or
// closes it, its card lies over the widget's body inside the widget's frame, a chosen symbol
// becomes the widget's (and, through its link colour, its group's), and a press outside the card
// or Escape on its closed list hides it.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>
#include <kovex/features/order_ticket/child_search.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <memory>
#include <optional>

namespace kovex::features::news {
class NewsSymbolSearch;
}

namespace kovex::features {

// Opens the widget's search (focusing its field) or closes it, for the kinds that carry one and
// the news widget; nothing for the others or a widget that is gone. Redraws.
void toggle_widget_symbol_search(MainView& view, WidgetRef const& ref, gui::Window& window, gui::Context<MainView>& cx);
// Hides the widget's search card, resetting its search. Redraws when it was shown.
void close_widget_symbol_search(MainView& view, WidgetRef const& ref, gui::Context<MainView>& cx);
// Every widget's own search is reset and its card hidden: the main window is no longer active.
void reset_all_widget_searches(MainView& view, gui::Context<MainView>& cx);
// Whether the widget's search card shows.
bool widget_symbol_search_open(MainView const& view, WidgetRef const& ref, gui::App& app);
// The card over the widget's body while its search is open.
std::optional<gui::AnyElement> widget_symbol_search_card(
    MainView const& view, WidgetRef const& ref, gui::Context<MainView>& cx);

// The news widget's add-symbol search: a widget search whose choice the news view adds to its
// symbols, shown in a card that a press outside closes. The news view holds it.
std::shared_ptr<news::NewsSymbolSearch> new_news_widget_search(
    gui::Entity<news::NewsView> const& news, app::NetworkPort net, gui::Window& window, gui::App& app);

inline constexpr std::string_view child_contract_search_placeholder = "Symbol or option (OCC)";

// A linked child order's contract search in the ticket: a widget search drawn in the child's card,
// whose answers come through the main view's search routing; a pick (with the result's type)
// and Escape on its closed list go to the ticket.
std::shared_ptr<order_ticket::ChildContractSearch> new_child_contract_search(
    app::NetworkPort net, gui::Window& window, gui::App& app);

} // namespace kovex::features
