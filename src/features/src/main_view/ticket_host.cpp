// The ticket host: the one order ticket of the main view, staged by the widgets' intents, shown
// in the sidebar slot or in its own window, hidden after a placement unless pinned, and fed the
// answers meant for it.
#include <kovex/features/main_view/ticket_host.h>

#include <kovex/features/main_view/widget_symbol_search.h>
#include <kovex/features/order_ticket/child_contract.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_submit.h>
#include <kovex/features/order_ticket/ticket_window.h>

#include <kovex/core/log.h>
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/stores.h>

#include <gui/view.h>

#include <utility>

namespace kovex::features {

namespace {

namespace ot = order_ticket;

// Drives the one order ticket through state on MainView: ticket_open says whether it should be up,
// ticket_window names its floating window if it has one, and ticket_shown_copy is the visibility
// last seen in the ticket itself. Intents and the open toggle lead to show_order_ticket and
// hide_order_ticket, which change the flags and the ticket together. Windows open and close in
// deferred steps, and ticket_window_closed brings the state back in line. The ticket's own events
// return through the subscriptions made in create_order_ticket, which has to run before the ticket
// can be used.
gui::Window* main_window(MainView const& view, gui::App& app)
{
    return app.window(view.window);
}

// Runs `fn` inside an update of the ticket with its home window.
template<typename F>
void with_ticket(MainView& view, gui::App& app, F fn)
{
    if (!view.ticket)
        return;
    // This is the main window even while the ticket floats. Without it, or without a ticket, fn is
    // not called at all, so callers cannot count on its effects.
    auto* window = main_window(view, app);
    if (!window)
        return;
    view.ticket->update(
        app, [&](ot::OrderTicket& ticket, gui::Context<ot::OrderTicket>& tcx) { fn(ticket, *window, tcx); });
}

void set_shown(MainView& view, bool shown, gui::App& app)
{
    with_ticket(view, app, [&](ot::OrderTicket& ticket, gui::Window&, gui::Context<ot::OrderTicket>& tcx) {
        ot::set_ticket_shown(ticket, shown, tcx);
    });
}

// Only asks for the close, after the current update; ticket_window stays set until
// ticket_window_closed runs. The id is captured instead of a pointer, so a window that has gone by
// then is skipped.
void close_ticket_window_later(MainView& view, gui::Context<MainView>& cx)
{
    if (!view.ticket_window)
        return;
    cx.defer([id = *view.ticket_window](MainView&, gui::Context<MainView>& vcx) {
        if (auto* window = vcx.app().window(id))
            window->request_close();
    });
}

void open_floating_ticket(MainView& view, std::optional<ot::PlacementAnchor> anchor, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // Cleared ahead of the checks, because an early return that left it set would block every
    // later request to open the window.
    view.ticket_window_opening = false;
    // Time has passed since the request was made: the ticket may have been hidden or sent back to
    // the sidebar in the same update, so the conditions are tested again here.
    if (!view.workspace_active || !view.ticket_open || !ticket_hosted_floating(view) || view.ticket_window
        || !view.ticket)
        return;
    ot::PlacementInput input;
    input.displays = ot::platform_display_areas(app);
    input.remembered = *view.ticket_placement;
    input.anchor = anchor;
    input.font_scale = kit::kit_font_scale(app);
    std::optional<gui::WindowId> owner;
    if (auto* main = main_window(view, app)) {
        owner = main->id();
        auto const bounds = main->screen_bounds();
        // Filled in only when the main window is on a known display; otherwise the field stays
        // empty.
        if (auto const display = main->display())
            input.main_window = ot::MainWindowPlace { display->value,
                { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height } };
    }
    auto const opened
        = ot::open_ticket_window(*view.ticket, view.ticket_placement, ot::place_ticket_window(input), owner, app);
    // Without a window a floating ticket must not go on counting as open, so the flag and the
    // ticket's own visibility are taken back together.
    if (!opened) {
        view.ticket_open = false;
        set_shown(view, false, app);
        return;
    }
    view.ticket_window = *opened;
    // The ticket holds the window id as well as the main view; ticket_window_closed clears both.
    view.ticket->update(app, [&](ot::OrderTicket& ticket, gui::Context<ot::OrderTicket>& tcx) {
        ticket.floating_window = *opened;
        tcx.notify();
    });
    ot::set_ticket_floating_flag(true, app);
}

void raise_or_open_ticket_window(MainView& view, std::optional<ot::PlacementAnchor> anchor, gui::Context<MainView>& cx)
{
    // An existing window is only raised, and the anchor goes unused.
    if (view.ticket_window) {
        ot::raise_ticket_window(*view.ticket_window, cx.app());
        return;
    }
    if (!view.workspace_active || view.ticket_window_opening)
        return;
    // Stays set until the deferred opening runs, so two intents in one update lead to one window
    // and not two.
    view.ticket_window_opening = true;
    cx.defer([anchor](MainView& v, gui::Context<MainView>& vcx) { open_floating_ticket(v, anchor, vcx); });
}

void focus_quantity_next_frame(MainView& view, gui::App& app)
{
    with_ticket(view, app, [](ot::OrderTicket& ticket, gui::Window&, gui::Context<ot::OrderTicket>& tcx) {
        // Leaves a request in the ticket instead of moving the focus now, since the floating
        // window may not exist yet when its opening is deferred.
        ticket.focus_quantity = true;
        tcx.notify();
    });
}

// After a placement a floating, unpinned ticket closes; the sidebar keeps it.
void close_after_placing(MainView& view, gui::Context<MainView>& cx)
{
    // Without files this is false, but ticket_hosted_floating is false then too, so the ticket
    // stays up.
    bool const pinned = view.files && storage::prefs_ticket_pinned(view.files->prefs_store());
    if (ticket_hosted_floating(view) && view.ticket_shown_copy && !pinned)
        hide_order_ticket(view, cx);
}

// In the ticket's own window while it has one, else in the main window.
void show_ticket_notification(MainView& view, std::string text, gui::App& app)
{
    // The lookup may also give null for an id whose window has gone; the main window then takes
    // the message.
    auto* window = view.ticket_window ? app.window(*view.ticket_window) : nullptr;
    if (!window)
        window = main_window(view, app);
    if (!window)
        return;
    core::logger("kovex::features::order_ticket::panel")->debug("order ticket notification: {}", text);
    auto notification = kit::new_notification();
    notification.message = std::move(text);
    notification.kind = kit::NotificationKind::Warning;
    kit::push_notification(*window, std::move(notification), app);
}

} // namespace

void create_order_ticket(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // The preferences go in as a plain pointer that does not own the store, and as null when the
    // view has no files.
    ot::TicketServices services { view.net, app::new_market_data_subscription(view.registry),
        ot::TicketStores { view.stores.market, view.stores.balance, view.stores.positions, view.stores.orders },
        view.files ? &view.files->prefs_store() : nullptr };
    auto ticket = ot::new_order_ticket(std::move(services), window, app);
    // A linked child's contract search; its answers come through `route_ticket_search_results`.
    ticket.update(app, [&](ot::OrderTicket& t, gui::Context<ot::OrderTicket>&) {
        // The network port is captured by copy, so the factory can run long after this function
        // without reaching back into the main view.
        t.new_child_search
            = [net = view.net](gui::Window& w, gui::App& a) { return new_child_contract_search(net, w, a); };
    });
    view.ticket_subscriptions.push_back(cx.subscribe(ticket,
        [](MainView& v, gui::Entity<ot::OrderTicket>, ot::TicketEvent const& event, gui::Context<MainView>& vcx) {
            if (std::holds_alternative<ot::ticket_event::Placed>(event))
                close_after_placing(v, vcx);
            else if (auto const* notice = std::get_if<ot::ticket_event::Notification>(&event))
                show_ticket_notification(v, notice->text, vcx.app());
        }));
    view.ticket_subscriptions.push_back(cx.observe(ticket,
        [](MainView& v, gui::Entity<ot::OrderTicket>, gui::Context<MainView>& vcx) { mirror_ticket_shown(v, vcx); }));
    // Starts the copy at the ticket's real visibility, so a first notification that changes
    // nothing is not taken for a change.
    view.ticket_shown_copy = ticket.read(app).ticket_shown;
    view.ticket = std::move(ticket);
}

// Runs on each notification of the ticket, whatever its cause, and goes on only when the
// visibility differs from the copy.
void mirror_ticket_shown(MainView& view, gui::Context<MainView>& cx)
{
    if (!view.ticket)
        return;
    bool const shown = view.ticket->read(cx.app()).ticket_shown;
    if (shown == view.ticket_shown_copy)
        return;
    view.ticket_shown_copy = shown;
    // The ticket hid itself (its Cancel): its sidebar slot or its own window closes with it.
    if (!shown && view.ticket_open) {
        view.ticket_open = false;
        close_ticket_window_later(view, cx);
    }
    cx.notify();
}

// Tells where the ticket belongs, not where it is: right after a switch to the sidebar this is
// false while the window is still closing.
bool ticket_hosted_floating(MainView const& view)
{
    return view.floating_ticket_windows && view.files && storage::prefs_ticket_floating(view.files->prefs_store());
}

void route_ticket_intent(MainView& view, ot::TicketIntent intent, gui::Context<MainView>& cx)
{
    if (!view.ticket || !view.workspace_active)
        return;
    auto& app = cx.app();
    // Staged before the ticket is shown, so it comes up already holding the intent.
    with_ticket(view, app, [&](ot::OrderTicket& ticket, gui::Window& window, gui::Context<ot::OrderTicket>& tcx) {
        ot::apply_ticket_intent(ticket, std::move(intent), window, tcx);
    });
    // A floating ticket goes through show_order_ticket even when open, because that raises its
    // window; an open sidebar ticket needs nothing more.
    if (ticket_hosted_floating(view)) {
        std::optional<ot::PlacementAnchor> anchor;
        if (auto* main = main_window(view, app)) {
            auto const display = main->display();
            auto const pointer = main->mouse_position();
            // A negative coordinate puts the pointer left of or above the window, and no anchor is
            // made. Otherwise the window's origin is added to get a screen position: origin (100,
            // 50) and pointer (300, 200) give (400, 250).
            if (display && pointer.x >= 0 && pointer.y >= 0) {
                auto const origin = main->screen_bounds().origin;
                anchor = ot::PlacementAnchor { display->value, origin.x + pointer.x, origin.y + pointer.y };
            }
        }
        show_order_ticket(view, anchor, cx);
    } else if (!view.ticket_open) {
        show_order_ticket(view, std::nullopt, cx);
    }
}

void show_order_ticket(MainView& view, std::optional<ot::PlacementAnchor> anchor, gui::Context<MainView>& cx)
{
    if (!view.ticket)
        return;
    // Has to be set before the window is requested, as the deferred open_floating_ticket gives up
    // when it is false.
    view.ticket_open = true;
    set_shown(view, true, cx.app());
    if (ticket_hosted_floating(view))
        raise_or_open_ticket_window(view, anchor, cx);
    focus_quantity_next_frame(view, cx.app());
    cx.notify();
}

void hide_order_ticket(MainView& view, gui::Context<MainView>& cx)
{
    // Cleared before the ticket is told, so that mirror_ticket_shown does not take this change for
    // the ticket's own cancel and ask for the close a second time.
    view.ticket_open = false;
    set_shown(view, false, cx.app());
    close_ticket_window_later(view, cx);
    cx.notify();
}

void toggle_order_ticket(MainView& view, gui::Context<MainView>& cx)
{
    if (!view.workspace_active)
        return;
    if (view.ticket_open)
        hide_order_ticket(view, cx);
    else
        show_order_ticket(view, std::nullopt, cx);
}

void toggle_ticket_floating(MainView& view, gui::Context<MainView>& cx)
{
    if (!view.workspace_active || !view.files || !view.floating_ticket_windows)
        return;
    auto& prefs = view.files->prefs_store();
    bool const was_floating = storage::prefs_ticket_floating(prefs);
    // Saved before the window is requested, because open_floating_ticket reads this preference
    // again through ticket_hosted_floating.
    storage::set_ticket_floating(!was_floating, prefs);
    if (!was_floating && view.ticket_open) {
        raise_or_open_ticket_window(view, std::nullopt, cx);
        focus_quantity_next_frame(view, cx.app());
    } else if (was_floating && view.ticket_window) {
        // Marks the coming close as a move to the sidebar; without it ticket_window_closed would
        // hide the ticket.
        view.ticket_window_docking = true;
        close_ticket_window_later(view, cx);
    }
    // was_floating is the value before the switch, so the flag becomes true only for an open
    // ticket that now floats.
    ot::set_ticket_floating_flag(view.ticket_open && !was_floating, cx.app());
    cx.notify();
}

void ticket_window_closed(MainView& view, gui::WindowId closed, gui::Context<MainView>& cx)
{
    // An empty ticket_window equals no id, so the close of any other window ends here.
    if (view.ticket_window != closed)
        return;
    // Read before the reset below, since it decides at the end whether the ticket stays open.
    bool const docking = view.ticket_window_docking;
    view.ticket_window.reset();
    view.ticket_window_opening = false;
    view.ticket_window_docking = false;
    with_ticket(view, cx.app(), [](ot::OrderTicket& ticket, gui::Window&, gui::Context<ot::OrderTicket>& tcx) {
        ticket.floating_window.reset();
        tcx.notify();
    });
    ot::set_ticket_floating_flag(false, cx.app());
    // Here the window was closed for good and not docked, so the ticket is hidden with it.
    if (!docking) {
        view.ticket_open = false;
        set_shown(view, false, cx.app());
    }
    cx.notify();
}

void route_ticket_order_result(MainView& view, net::NetEvent const& answer, gui::Context<MainView>& cx)
{
    with_ticket(view, cx.app(), [&](ot::OrderTicket& ticket, gui::Window& window, gui::Context<ot::OrderTicket>& tcx) {
        ot::apply_order_result(ticket, answer, window, tcx);
    });
}

void route_ticket_search_results(MainView& view, std::string const& query,
    std::vector<net::SymbolSearchResult> const& results, gui::Context<MainView>& cx)
{
    if (!view.ticket)
        return;
    ot::forward_child_search_results(view.ticket->read(cx.app()), query, results, cx.app());
}

// Goes by the window and not by the preference, so one view is never placed in both: while
// docking, the slot stays empty until the window has closed.
std::optional<gui::AnyElement> ticket_sidebar_content(MainView const& view)
{
    if (!view.ticket || view.ticket_window)
        return std::nullopt;
    return gui::AnyElement(gui::AnyView(*view.ticket));
}

} // namespace kovex::features
