// Staged orders and option legs of a linked widget: the order entry of its colour takes them
// as rows, the ticket everything else.
#include <kovex/features/main_view/linked_entry_routing.h>

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/core/workspace/linked_order_entry.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/main_view/unsynced_chart_badge.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_stage.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kovex::features {

namespace {

using EntryEntity = gui::Entity<order_entry::OrderEntryView>;

// The order entries the user can see now, each with its colour: the primary, the dock's other
// order entry tabs in tree order, then the canvas's order entry windows in list order.
std::vector<core::OrderEntryCandidate> entry_candidates(MainView const& view)
{
    std::vector<core::OrderEntryCandidate> found;
    // A target is listed only if it is on screen or popped out, together with its colour, which
    // may be empty.
    auto const add = [&](WidgetRef const& ref, core::OrderEntryTarget target) {
        if (link_member_shown(view, ref))
            found.push_back({ target, widget_link_color(view, ref) });
    };
    // Each of the three sources also requires an existing view, since a row can only be added to
    // an order entry that has one.
    if (view.primaries.contains(core::PanelKind::OrderEntry))
        add(widget_ref::Primary { core::PanelKind::OrderEntry }, core::PrimaryOrderEntry {});
    // Instance 0 is the primary added above; without this test it would be listed twice.
    for (auto const& tab : core::dock_all_tabs(view.dock))
        if (tab.kind == core::PanelKind::OrderEntry && tab.instance != 0 && view.dock_instances.contains(tab))
            add(widget_ref::Dock { tab }, core::DockOrderEntry { tab.instance });
    for (auto const& window : view.canvas.windows)
        if (window.kind == core::PanelKind::OrderEntry && view.canvas_widgets.contains(window.id))
            add(widget_ref::Canvas { window.id }, core::CanvasOrderEntry { window.id });
    return found;
}

// Maps the chosen target back to a widget reference; what is neither a dock nor a canvas entry is
// the primary.
WidgetRef widget_ref_of(core::OrderEntryTarget const& target)
{
    if (auto const* dock = std::get_if<core::DockOrderEntry>(&target))
        return widget_ref::Dock { core::TabId { core::PanelKind::OrderEntry, dock->instance } };
    if (auto const* canvas = std::get_if<core::CanvasOrderEntry>(&target))
        return widget_ref::Canvas { canvas->window_id };
    return widget_ref::Primary { core::PanelKind::OrderEntry };
}

// A staged order carries its own permission. A leg may go to an order entry unless the ticket is
// waiting for one, in which case the ticket must get it. Any other intent stays with the ticket.
bool intent_may_go_to_entry(MainView const& view, order_ticket::TicketIntent const& intent, gui::App& app)
{
    if (auto const* order = std::get_if<order_ticket::intent::StageOrder>(&intent))
        return order->may_route_to_entry;
    return std::holds_alternative<order_ticket::intent::AddLeg>(intent) && !ticket_waits_for_leg(view, app);
}

// A docked order entry that took a row comes to the front of its island, unless the sender
// shares that island and would be hidden by it.
void bring_entry_forward(MainView& view, WidgetRef const& source, WidgetRef const& target, gui::Context<MainView>& cx)
{
    // A canvas window has no dock tab, so it is left where it is, as is an entry that is popped
    // out or already in front.
    auto const tab = dock_tab_of(target);
    if (!tab || view.popouts.contains(target) || core::dock_tab_is_shown(view.dock, *tab))
        return;
    // A popped-out sender cannot be covered by the entry, so the shared island matters only for a
    // docked one.
    if (auto const source_tab = dock_tab_of(source); source_tab && !view.popouts.contains(source)) {
        auto const island = core::dock_find_island_of_tab(view.dock, *source_tab);
        if (island && island == core::dock_find_island_of_tab(view.dock, *tab))
            return;
    }
    show_dock_tab(view, *tab, cx);
}

// The refusal shows in the sender's pop-out window, else the order entry's, else the main window.
void show_refusal(
    MainView const& view, WidgetRef const& source, WidgetRef const& target, std::string text, gui::App& app)
{
    auto popout = view.popouts.find(source);
    if (popout == view.popouts.end())
        popout = view.popouts.find(target);
    if (popout == view.popouts.end()) {
        if (auto* window = app.window(view.window))
            push_warning_in_window(*window, std::move(text), app);
        return;
    }
    // The window is looked up when the deferred call runs, not now, as the pop-out may have closed
    // in between; the main window then takes the warning. Text and handles are captured by value
    // because the call outlives this function.
    app.defer([popout = popout->second.window, main = view.window, text = std::move(text)](gui::App& a) mutable {
        auto* window = a.window(popout);
        if (!window)
            window = a.window(main);
        if (window)
            push_warning_in_window(*window, std::move(text), a);
    });
}

// True when the order entry path took the intent (a row, a refusal, or a repeat click dropped).
bool route_to_linked_entry(
    MainView& view, WidgetRef const& source, order_ticket::TicketIntent const& intent, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // Each return of false in this function comes before anything has been changed, so the caller
    // can still hand the same intent to the ticket.
    if (!intent_may_go_to_entry(view, intent, app))
        return false;
    auto const color = widget_link_color(view, source);
    if (!color)
        return false;
    auto const candidates = entry_candidates(view);
    auto const chosen = core::choose_linked_order_entry(candidates, *color);
    if (!chosen)
        return false;
    auto const target = widget_ref_of(chosen->target);
    // A repeat click is dropped only once an order entry has been found for the colour. With no
    // such entry it falls through to the ticket like any other leg.
    if (auto const* leg = std::get_if<order_ticket::intent::AddLeg>(&intent); leg && leg->repeat_click)
        return true;
    auto const widget = widget_view_handle(view, target);
    // Null when there is no view or the view is of another type; the intent then goes to the
    // ticket.
    auto const* entry = widget ? std::get_if<EntryEntity>(&*widget) : nullptr;
    auto const request = entry_request_of(intent);
    if (!entry || !request)
        return false;
    // A value coming back is the text of a refusal, and no value means the row was taken. A
    // refused row does not bring the entry forward, but the intent still counts as handled, so the
    // ticket does not get it too.
    auto const refusal
        = entry->update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& ecx) {
              return order_entry::add_entry_order(v, *request, ecx);
          });
    if (refusal)
        show_refusal(view, source, target, *refusal, app);
    else
        bring_entry_forward(view, source, target, cx);
    return true;
}

} // namespace

// Translates an intent into a row for the order entry; intents other than a staged order or a leg
// give nullopt.
std::optional<core::EntryRowRequest> entry_request_of(order_ticket::TicketIntent const& intent)
{
    core::EntryRowRequest request;
    if (auto const* order = std::get_if<order_ticket::intent::StageOrder>(&intent)) {
        request.symbol = order->symbol;
        request.side = order->side;
        request.price = order->price;
        request.order_type = order->order_type;
        request.time_in_force = order->time_in_force;
        // A quantity of 0, a negative one, NaN or infinity is not copied, and the request keeps
        // its default quantity.
        if (std::isfinite(order->quantity) && order->quantity > 0)
            request.quantity = order->quantity;
        return request;
    }
    if (auto const* leg = std::get_if<order_ticket::intent::AddLeg>(&intent)) {
        request.symbol = leg->contract_symbol;
        request.side = leg->side;
        request.price = leg->price;
        // A leg brings a price but no order type, so it is entered as a limit order at that price.
        request.order_type = core::OrderType::Limit;
        return request;
    }
    return std::nullopt;
}

// True only if the ticket is shown, can still be edited, has a linked order class and at least one
// child with an open leg search. Without a ticket nothing is waiting.
bool ticket_waits_for_leg(MainView const& view, gui::App& app)
{
    if (!view.ticket)
        return false;
    auto const& ticket = view.ticket->read(app);
    return ticket.ticket_shown && order_ticket::stage_is_editable(ticket.stage)
        && order_ticket::is_linked_class(ticket.order_class)
        && std::any_of(ticket.linked_children.begin(), ticket.linked_children.end(),
            [](order_ticket::LinkedChild const& child) { return child.leg_search != nullptr; });
}

// The entry point for intents from a widget: an inactive workspace drops them, a linked order
// entry gets the first chance, and the ticket takes the rest.
void route_ticket_intent(
    MainView& view, WidgetRef const& source, order_ticket::TicketIntent intent, gui::Context<MainView>& cx)
{
    if (!view.workspace_active)
        return;
    // The routing above only reads the intent, so it is still whole when it is moved into the
    // overload without a source, which serves the ticket.
    if (!route_to_linked_entry(view, source, intent, cx))
        route_ticket_intent(view, std::move(intent), cx);
}

} // namespace kovex::features
