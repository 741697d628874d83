// The main view's subscriptions, each acting only while the main view lives.
#include <kovex/features/ai_chat/chat_panel.h>
#include <kovex/features/main_view/main_view_events.h>

#include <kovex/core/text.h>
#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/option_chain_widgets.h>
#include <kovex/features/main_view/order_entry_routing.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/shell.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/main_view/widget_factory.h>
#include <kovex/features/main_view/widget_ticket_intents.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/window_click_watch.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <memory>
#include <utility>

namespace kovex::features {

// Adds the chat, window-closing and widget subscriptions to view.subscriptions. The view is still
// a local of new_main_view at this point, so the callbacks must not capture it by reference; they
// receive the live view as an argument when they run.
void subscribe_main_view_sources(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    view.subscriptions.push_back(cx.subscribe_in(view.chat, window,
        [](MainView& v, gui::Entity<ai_chat::ChatPanel>, ai_chat::ChatPanelDismiss const&, gui::Window& w,
            gui::Context<MainView>& vcx) {
            // The dismissal goes through the same toggle as opening, so a dismissal that arrives
            // when the chat is already closed has to be dropped here or it would open the panel.
            if (v.chat_open)
                toggle_ai_chat_panel(v, w, vcx);
        }));
    // This hears about windows closing across the application, not just the view's own, and
    // on_window_closed passes the id on to be sorted out. The weak handle keeps the callback from
    // holding the main view alive.
    view.subscriptions.push_back(
        cx.app().on_window_closed([self = cx.weak_entity()](gui::WindowId closed, gui::App& app) {
            self.update(app, [&](MainView& v, gui::Context<MainView>& vcx) { on_window_closed(v, closed, vcx); });
        }));
    // An entry of primaries can hold one of several widget types. get_if gives null when the entry
    // holds another type, such as a pending widget, and the follow is then left out. The lookups
    // below work the same way.
    if (auto const* news = std::get_if<gui::Entity<news::NewsView>>(&view.primaries.at(core::PanelKind::News)))
        view.subscriptions.push_back(follow_news_symbol(*news, widget_ref::Primary { core::PanelKind::News }, cx));
    if (auto const* list
        = std::get_if<gui::Entity<watchlist::WatchlistView>>(&view.primaries.at(core::PanelKind::Watchlist)))
        view.subscriptions.push_back(
            follow_watchlist_symbol(*list, widget_ref::Primary { core::PanelKind::Watchlist }, cx));
    // Positions, like the order history below, is followed for its intents, and these two calls
    // take no widget reference, unlike the symbol followers around them.
    if (auto const* positions
        = std::get_if<gui::Entity<positions::PositionsView>>(&view.primaries.at(core::PanelKind::Positions)))
        view.subscriptions.push_back(follow_positions_intents(*positions, cx));
    if (auto const* blotter
        = std::get_if<gui::Entity<order_history::OrderHistoryView>>(&view.primaries.at(core::PanelKind::OrderHistory)))
        view.subscriptions.push_back(follow_order_history_intents(*blotter, cx));
    if (auto const* tape
        = std::get_if<gui::Entity<time_and_sales::TimeSalesView>>(&view.primaries.at(core::PanelKind::TimeSales)))
        view.subscriptions.push_back(
            follow_time_sales_symbol(*tape, widget_ref::Primary { core::PanelKind::TimeSales }, cx));
    if (auto const* chain
        = std::get_if<gui::Entity<option_chain::OptionChainView>>(&view.primaries.at(core::PanelKind::OptionChain)))
        view.subscriptions.push_back(
            follow_option_chain(*chain, widget_ref::Primary { core::PanelKind::OptionChain }, cx));
    if (auto const* ladder
        = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(&view.primaries.at(core::PanelKind::ActiveTrader)))
        view.subscriptions.push_back(
            follow_active_trader_symbol(*ladder, widget_ref::Primary { core::PanelKind::ActiveTrader }, cx));
    // The Chart entry holds one renderer at a time, so at most one of this test and the next
    // succeeds. A web chart chosen at the start fails here and is followed by the next one.
    if (auto const* chart
        = std::get_if<gui::Entity<native_chart::NativeChartView>>(&view.primaries.at(core::PanelKind::Chart)))
        view.subscriptions.push_back(
            follow_native_chart_symbol(*chart, widget_ref::Primary { core::PanelKind::Chart }, cx));
    if (auto const* web = std::get_if<gui::Entity<web_chart::WebChartView>>(&view.primaries.at(core::PanelKind::Chart)))
        view.subscriptions.push_back(follow_web_chart(*web, widget_ref::Primary { core::PanelKind::Chart }, cx));
    if (auto const* book = std::get_if<gui::Entity<level2::Level2View>>(&view.primaries.at(core::PanelKind::Level2)))
        view.subscriptions.push_back(follow_level2_symbol(*book, widget_ref::Primary { core::PanelKind::Level2 }, cx));
    if (auto const* entry
        = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&view.primaries.at(core::PanelKind::OrderEntry)))
        view.subscriptions.push_back(
            follow_order_entry_symbol(*entry, widget_ref::Primary { core::PanelKind::OrderEntry }, cx));
}

// Runs after both inputs are made. Its callbacks take the view as an argument or through a weak
// handle, for the same reason as in subscribe_main_view_sources.
void subscribe_main_view_inputs(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    view.subscriptions.push_back(cx.subscribe(view.tab_name_input,
        [](MainView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event, gui::Context<MainView>& vcx) {
            // Enter and leaving the field both commit. If Enter is followed by a blur, the second
            // call finds renaming_tab already empty and renames nothing.
            if (std::holds_alternative<kit::input_event::PressEnter>(event)
                || std::holds_alternative<kit::input_event::Blur>(event))
                commit_canvas_tab_rename(v, vcx);
        }));
    view.subscriptions.push_back(cx.subscribe(view.share_code_input,
        [](MainView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event, gui::Context<MainView>& vcx) {
            // Only Enter starts an import. Leaving the field does not, as that would send a
            // request for a code the user may have abandoned.
            if (std::holds_alternative<kit::input_event::PressEnter>(event))
                import_layout_by_share_code(v, vcx);
        }));
    // The watch is given a pointer to the member and a weak handle, not the address of
    // view.click_watch, which would dangle once the view is moved into its entity.
    view.subscriptions.push_back(
        order_ticket::watch_window_activations(window, cx.weak_entity(), &MainView::click_watch));
    view.subscriptions.push_back(window.on_focus_lost([self = cx.weak_entity()](gui::Window& w, gui::App& app) {
        self.update(app, [&](MainView& v, gui::Context<MainView>& vcx) { refocus_after_focus_lost(v, w, vcx); });
    }));
}

// Receives the id of whichever window closed and offers it to the ticket and the pop-outs in turn,
// without first working out whose it was. The redraw is requested in either case.
void on_window_closed(MainView& view, gui::WindowId closed, gui::Context<MainView>& cx)
{
    ticket_window_closed(view, closed, cx);
    popout_window_closed(view, closed, cx);
    cx.notify();
}

// Ends a tab rename and stores the new name. With renaming_tab at 2, the exchange empties it and
// yields 2, tab 2 is renamed and the layout saved; a second call gets nothing from the exchange
// and just requests a redraw.
void commit_canvas_tab_rename(MainView& view, gui::Context<MainView>& cx)
{
    // The rename closes whether or not the name changes.
    if (auto const index = std::exchange(view.renaming_tab, std::nullopt)) {
        auto const text = kit::input_text(view.tab_name_input.read(cx.app()));
        // The rename is tried first, so the name changes in memory even without files. The layout
        // is written only when the rename reports success and there is somewhere to write it.
        if (core::rename_canvas_tab(view.canvas, *index, *text) && view.files)
            storage::save_canvas_layout(view.canvas, view.files->sync_channel(), view.files->clock());
    }
    cx.notify();
}

// Sends the typed code to the network and returns at once; the outcome arrives later through
// MainViewHolder's import_shared_layout or layout_import_failed. Typing "ab12cd34" sends
// "AB12CD34".
void import_layout_by_share_code(MainView& view, gui::Context<MainView>& cx)
{
    auto const text = kit::input_text(view.share_code_input.read(cx.app()));
    auto const code = core::ascii_upper(core::trim(*text));
    // The input lets through partial codes, so the length is checked here: "ab12" sends nothing.
    // While an import is in flight, pressing Enter again sends nothing either.
    if (code.size() == 8 && !view.import_in_flight) {
        view.import_in_flight = true;
        view.net.send(net::command::ImportLayoutByCode { code });
    }
    cx.notify();
}

} // namespace kovex::features
