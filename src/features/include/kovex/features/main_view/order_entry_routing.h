// The main view's side of the order entry: making its views for the dock and the canvas, the
// views it holds, the order answers and the active account handed to them, their reset at
// sign-out, a contract dropped on one, and the rows kept aside when a panel closes.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>
#include <kovex/features/order_entry/entry_view.h>

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stash/entry_stash.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features {

// The stash key of the widget's panel: the primary panel, a dock instance by its instance
// number, a canvas window by its id.
app::EntryPanelKey entry_panel_key(WidgetRef const& ref);

gui::Entity<order_entry::OrderEntryView> new_order_entry_widget(MainView const& view,
    app::MarketDataSubscription subscriber, WidgetRef const& ref, gui::Window& window, gui::App& app);

// A symbol chosen in the view's own search goes to the widget's link group; a colour chosen in
// its own link menu becomes the widget's link colour.
gui::Subscription follow_order_entry_symbol(
    gui::Entity<order_entry::OrderEntryView> const& entry, WidgetRef const& ref, gui::Context<MainView>& cx);

// Every order entry view the main view holds: the primary, the dock instances, the canvas windows.
std::vector<gui::Entity<order_entry::OrderEntryView>> order_entry_views(MainView const& view);

// Each order entry view is told its widget's link colour when it changed.
void sync_order_entry_link_colors(MainView const& view, gui::App& app);

// An order answer to every order entry view; each acts only on the requests it waits for.
void route_entry_order_result(MainView const& view, net::NetEvent const& answer, gui::App& app);

// The account every order entry sends for.
void set_order_entries_account(MainView& view, std::optional<std::string> account, gui::App& app);

// Signed out or another account: the stash emptied and every view started over.
void reset_order_entries(MainView const& view, gui::App& app);

// A contract dropped on an order entry: a buy row of it, or the refusal the view gives.
std::optional<std::string> drop_contract_on_entry(
    gui::Entity<order_entry::OrderEntryView> const& entry, std::string_view contract, gui::App& app);

// Before a dock instance or a canvas window that shows an order entry goes: its rows are kept
// aside so that an order entry made again for the panel gets them back.
void stash_closed_order_entry(CanvasWidget const& widget, WidgetRef const& ref, gui::App& app);

} // namespace kovex::features
