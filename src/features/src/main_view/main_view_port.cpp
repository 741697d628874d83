// The application state's port into the main view.
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/main_view/widget_factory.h>

#include <kovex/features/main_view/order_entry_routing.h>

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/ai_chat/chat_panel.h>
#include <kovex/features/main_view/canvas_chrome_actions.h>
#include <kovex/features/main_view/canvas_save.h>
#include <kovex/features/main_view/canvas_tab_strip.h>
#include <kovex/features/main_view/canvas_tab_strip_actions.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/dock_presets_popover.h>
#include <kovex/features/main_view/layout_import.h>
#include <kovex/features/main_view/option_chain_widgets.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/presets_hosting.h>
#include <kovex/features/main_view/reset_layout.h>
#include <kovex/features/main_view/shell.h>
#include <kovex/features/main_view/symbol_feeds.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/main_view/widget_picker.h>
#include <kovex/features/main_view/widget_symbol_search.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/order_ticket/order_ticket.h>

namespace kovex::features {

namespace {

// Runs fn with the main view and its window, for actions that need a gui::Window as well as the
// view. The window is looked up by the id stored in new_main_view; if it is no longer there, fn is
// not run and the caller is not told.
template<typename F>
void in_main_window(gui::Entity<MainView> const& entity, gui::App& app, F fn)
{
    entity.update(app, [&](MainView& view, gui::Context<MainView>& cx) {
        if (auto* window = app.window(view.window))
            fn(view, *window, cx);
    });
}

} // namespace

// Marks the workspace as signed in. on_signed_out clears workspace_active again but leaves
// activated set, so the two flags differ after a sign-out.
void activate_workspace(MainView& view, gui::Context<MainView>& cx)
{
    view.workspace_active = true;
    view.activated = true;
    cx.notify();
}

void show_dock_tab(MainView& view, core::PanelKind kind, gui::Context<MainView>& cx)
{
    show_dock_tab(view, core::TabId { kind, 0 }, cx);
}

// Brings a tab to the front of the dock. A hidden tab is put back by dock_show_hidden; when that
// reports false, the tab is looked for in the islands and made the active one there.
void show_dock_tab(MainView& view, core::TabId tab, gui::Context<MainView>& cx)
{
    if (!core::dock_show_hidden(view.dock, tab, std::nullopt, main_view_font_scale(view))) {
        // Each step may come up empty: no island holds the tab, the id has no node, or the node is
        // not an island. The function then returns with nothing changed, saved or redrawn.
        auto const island_id = core::dock_find_island_of_tab(view.dock, tab);
        auto* node = island_id ? core::dock_find_node(view.dock, *island_id) : nullptr;
        auto* island = node ? std::get_if<core::Island>(node) : nullptr;
        if (!island)
            return;
        // The active tab is stored as a position: for tabs A, B, C, showing B gives 1. This relies
        // on the island having been found through this very tab, since a failed find would give
        // tabs.size(), one past the end.
        island->active = static_cast<std::uint64_t>(
            std::find(island->tabs.begin(), island->tabs.end(), tab) - island->tabs.begin());
    }
    // Reached by both routes, so a restored tab and a newly active one are both saved.
    save_dock(view);
    cx.notify();
}

std::optional<gui::AnyView> MainViewHolder::view(gui::App&)
{
    return gui::AnyView(m_view);
}

// The workspace is made active before the option chains are refreshed, so the refresh runs on a
// view that already counts as signed in.
void MainViewHolder::on_signed_in(gui::App& app)
{
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) {
        activate_workspace(view, cx);
        refresh_option_chain_widgets(view, cx.app());
    });
}

// Takes down in one update what belongs to the signed-in session: the ticket, the pop-outs, the
// charts' trading sessions and the maximized chart. The view itself and its layouts stay for the
// next sign-in.
void MainViewHolder::on_signed_out(gui::App& app)
{
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) {
        // A ticket window that is still opening counts as well, though ticket_window may not be
        // set yet. Testing ticket_open alone would miss it.
        if (view.ticket_open || view.ticket_window || view.ticket_window_opening)
            features::hide_order_ticket(view, cx);
        view.ticket_window_opening = false;
        bring_back_all_popouts(view, cx);
        end_native_chart_trading_sessions(view, cx.app());
        view.maximized_chart.reset();
        // is_signed_in reports this flag and show_order_ticket checks it, so from here on the port
        // opens no ticket until activate_workspace sets it again.
        view.workspace_active = false;
        cx.notify();
    });
}

// The answer is offered to the order entry, the ticket, the native charts and the active trader in
// turn. None of the calls stops the next, so each receiver has to tell for itself whether the
// order is its own.
void MainViewHolder::route_order_result(gui::App& app, net::NetEvent const& answer)
{
    m_view.update(app, [&](MainView& view, gui::Context<MainView>& cx) {
        route_entry_order_result(view, answer, cx.app());
        route_ticket_order_result(view, answer, cx);
        route_native_chart_order_result(view, answer, cx.app());
        route_active_trader_order_result(view, answer, cx.app());
    });
}

// Only the lowest bit of flags is used: 5 & 1 is 1 and passes true, 4 & 1 is 0 and passes false.
// Nothing happens when the view has no ticket.
void MainViewHolder::apply_order_defaults(gui::App& app, std::uint8_t flags)
{
    // The ticket's handle is copied out first, so the ticket is updated on its own and not from
    // inside an update of the main view.
    auto const ticket = m_view.read(app).ticket;
    if (ticket)
        ticket->update(app, [&](order_ticket::OrderTicket& t, gui::Context<order_ticket::OrderTicket>& cx) {
            order_ticket::apply_order_defaults(t, (flags & 1) != 0, cx);
        });
}

bool MainViewHolder::order_ticket_shown(gui::App& app)
{
    return m_view.read(app).ticket_open;
}

// Does nothing while signed out. Hiding has no such condition, so a ticket can be put away in
// either state.
void MainViewHolder::show_order_ticket(gui::App& app)
{
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) {
        if (view.workspace_active)
            features::show_order_ticket(view, std::nullopt, cx);
    });
}

void MainViewHolder::hide_order_ticket(gui::App& app)
{
    // The features:: prefix is needed here and in the similar calls below: inside a member
    // function the plain name would find the member of the same name and not the free function.
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) { features::hide_order_ticket(view, cx); });
}

void MainViewHolder::toggle_ticket_floating(gui::App& app)
{
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) { features::toggle_ticket_floating(view, cx); });
}

// Tells whether the ticket has a window of its own now. One that is still being opened is tracked
// by ticket_window_opening and does not count here.
bool MainViewHolder::has_order_ticket_window(gui::App& app)
{
    return m_view.read(app).ticket_window.has_value();
}

app::WorkspaceMode MainViewHolder::workspace_mode(gui::App& app)
{
    return m_view.read(app).mode;
}

bool MainViewHolder::ai_chat_open(gui::App& app)
{
    return m_view.read(app).chat_open;
}

bool MainViewHolder::is_signed_in(gui::App& app)
{
    return m_view.read(app).workspace_active;
}

void MainViewHolder::toggle_ai_chat_panel(gui::App& app)
{
    in_main_window(m_view, app, [](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        features::toggle_ai_chat_panel(view, window, cx);
    });
}

void MainViewHolder::reset_workspace_layout(gui::App& app)
{
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) { features::reset_workspace_layout(view, cx); });
}

// Takes the panel kind as a plain number, an index into all_panel_kinds.
void MainViewHolder::show_dock_widget(gui::App& app, int panel_kind)
{
    // Both ends are checked before the cast to an unsigned index, where a negative number would
    // become a huge one. The number panel_kind_count itself is refused, and the one below it is
    // the last accepted.
    if (panel_kind < 0 || panel_kind >= static_cast<int>(core::panel_kind_count))
        return;
    m_view.update(app, [&](MainView& view, gui::Context<MainView>& cx) {
        show_dock_tab(view, core::all_panel_kinds[static_cast<std::size_t>(panel_kind)], cx);
    });
}

void MainViewHolder::feed_primary_views(gui::App& app, std::string const& symbol)
{
    m_view.update(
        app, [&](MainView& view, gui::Context<MainView>& cx) { features::feed_primary_views(view, symbol, cx); });
}

void MainViewHolder::feed_primary_symbol(gui::App& app, std::string const& symbol)
{
    m_view.update(
        app, [&](MainView& view, gui::Context<MainView>& cx) { feed_primary_views_without_charts(view, symbol, cx); });
}

void MainViewHolder::route_chart_http_response(gui::App& app, net::event::ChartHttpResponse const& answer)
{
    m_view.update(app, [&](MainView& view, gui::Context<MainView>& cx) { route_chart_answer(view, answer, cx.app()); });
}

void MainViewHolder::recreate_chart_widgets(gui::App& app)
{
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) { apply_chart_renderer(view, cx); });
}

void MainViewHolder::dismiss_widget_searches(gui::App& app)
{
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) { reset_all_widget_searches(view, cx); });
}

// The widgets' searches and the ticket's search get the same results, and the query goes with them
// to show what the results answer.
void MainViewHolder::route_search_results(
    gui::App& app, std::string const& query, std::vector<net::SymbolSearchResult> const& results)
{
    m_view.update(app, [&](MainView& view, gui::Context<MainView>& cx) {
        route_symbol_search_results(view, query, results, cx);
        route_ticket_search_results(view, query, results, cx);
    });
}

// Runs the import inside the update and passes its answer straight back, so the caller knows the
// outcome when this returns.
app::LayoutImportAnswer MainViewHolder::import_shared_layout(gui::App& app, net::event::LayoutImported const& layout)
{
    return m_view.update(
        app, [&](MainView& view, gui::Context<MainView>& cx) { return apply_imported_layout(view, layout.body, cx); });
}

void MainViewHolder::layout_import_failed(gui::App& app)
{
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) {
        // import_layout_by_share_code refuses to send while this flag is set; without clearing it,
        // a failed import would block further ones.
        view.import_in_flight = false;
        cx.notify();
    });
}

// Stores the two flags without requesting a redraw, unlike most of the setters here. A caller that
// needs the change drawn at once has to ask for it, for example through redraw.
void MainViewHolder::apply_shell_state(gui::App& app, bool settings_visible, bool overlay_open)
{
    m_view.update(app, [&](MainView& view, gui::Context<MainView>&) {
        view.web_views_hidden = settings_visible;
        view.dialog_open = overlay_open;
    });
}

bool MainViewHolder::presets_menu_open(gui::App& app)
{
    return presets_popover_open(m_view.read(app).presets_popover, app);
}

void MainViewHolder::open_dock_presets(gui::App& app, bool)
{
    in_main_window(m_view, app, [](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        toggle_presets_popover(view, window, cx);
    });
}

void MainViewHolder::toggle_workspace_mode(gui::App& app)
{
    in_main_window(m_view, app, [](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        features::toggle_workspace_mode(view, window, cx);
    });
}

void MainViewHolder::toggle_pan_tool(gui::App& app)
{
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) { features::toggle_pan_tool(view, cx); });
}

void MainViewHolder::open_widget_picker(gui::App& app)
{
    in_main_window(m_view, app, [](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        toggle_widget_picker(view, canvas_widget_picker_actions(), window, cx);
    });
}

// The strip's own leaving: each window's symbol kept, the focus, lock, placement, picker,
// renaming, gestures and pop-outs of the tab dropped.
void MainViewHolder::leave_canvas_tab(gui::App& app)
{
    in_main_window(m_view, app, [](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        leave_active_canvas_tab(view, canvas_chrome_actions(), window, cx);
    });
}

// Just switches the tab. leave_canvas_tab works on the active tab, so it has to be called before
// this; afterwards it would act on the newly shown one.
void MainViewHolder::set_active_canvas_tab(gui::App& app, std::size_t tab)
{
    m_view.update(app, [tab](MainView& view, gui::Context<MainView>& cx) {
        // A redraw is requested only when the switch reports success.
        if (core::switch_canvas_tab(view.canvas, tab))
            cx.notify();
    });
}

// Goes through update and not read because building the strip needs the view's mutable context.
std::optional<gui::AnyElement> MainViewHolder::render_canvas_tabs(gui::Window& window, gui::App& app)
{
    return m_view.update(app, [&](MainView& view, gui::Context<MainView>& cx) {
        return std::optional(render_canvas_tab_strip(view, canvas_chrome_actions(), window, cx));
    });
}

// Returns a snapshot copied from the canvas, so later changes to the zoom, pan or tabs do not show
// in it. The viewport is worked out by canvas_viewport_size and is not a field of the canvas.
app::CanvasFacts MainViewHolder::canvas_facts(gui::App& app)
{
    auto const& view = m_view.read(app);
    app::CanvasFacts facts;
    facts.tab_count = view.canvas.tabs.size();
    facts.active_tab = view.canvas.active_tab;
    facts.zoom = view.canvas.zoom;
    facts.pan = { view.canvas.pan_x, view.canvas.pan_y };
    facts.viewport = canvas_viewport_size(view);
    return facts;
}

// Stores the values as given, without limiting the zoom, redrawing or saving. Keeping zoom in
// range, and calling redraw and save_canvas_layout afterwards, is up to the caller.
void MainViewHolder::set_canvas_zoom_and_pan(gui::App& app, float zoom, gui::Point<float> pan)
{
    m_view.update(app, [&](MainView& view, gui::Context<MainView>&) {
        view.canvas.zoom = zoom;
        view.canvas.pan_x = pan.x;
        view.canvas.pan_y = pan.y;
    });
}

// The keys' zoom steps come in runs while a key is held: they are written once the run ends.
void MainViewHolder::save_canvas_layout(gui::App& app)
{
    m_view.update(app, [](MainView& view, gui::Context<MainView>& cx) { save_canvas_soon(view, cx); });
}

// The handler is moved into the callback, so it lives as long as the subscription does. The view
// does not keep the returned subscription, which is the caller's to hold.
gui::Subscription MainViewHolder::subscribe_events(
    gui::App& app, std::function<void(gui::App&, app::MainViewEvent const&)> handler)
{
    return app.subscribe(
        m_view, [handler = std::move(handler)](gui::Entity<MainView>, app::MainViewEvent const& event, gui::App& a) {
            handler(a, event);
        });
}

// The update changes nothing; it is there to get the context through which a redraw is requested.
void MainViewHolder::redraw(gui::App& app)
{
    m_view.update(app, [](MainView&, gui::Context<MainView>& cx) { cx.notify(); });
}

} // namespace kovex::features
