// The order entry views of the main view: made, found, told the order answers and the account,
// reset, given dropped contracts, and their rows kept aside when their panel closes.
#include <kovex/features/main_view/order_entry_routing.h>

#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/main_view/unsynced_chart_badge.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_sending.h>

#include <kovex/core/overloaded.h>
#include <kovex/core/workspace/linked_order_entry.h>
#include <kovex/storage/stores.h>

#include <algorithm>

namespace kovex::features {

app::EntryPanelKey entry_panel_key(WidgetRef const& ref)
{
    return std::visit(core::Overloaded {
                          [](widget_ref::Primary const&) -> app::EntryPanelKey { return app::entry_panel::Primary {}; },
                          [](widget_ref::Dock const& dock) -> app::EntryPanelKey {
                              return app::entry_panel::Dock { dock.tab.instance };
                          },
                          [](widget_ref::Canvas const& canvas) -> app::EntryPanelKey {
                              return app::entry_panel::Canvas { canvas.window };
                          },
                      },
        ref);
}

gui::Entity<order_entry::OrderEntryView> new_order_entry_widget(MainView const& view,
    app::MarketDataSubscription subscriber, WidgetRef const& ref, gui::Window& window, gui::App& app)
{
    order_entry::EntryServices services { view.net, std::move(subscriber),
        order_entry::EntryStores { view.stores.market, view.stores.positions, view.stores.balance },
        view.files ? &view.files->prefs_store() : nullptr, entry_panel_key(ref) };
    auto entry = order_entry::new_order_entry_view(std::move(services), window, app);
    if (view.active_account)
        entry.update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
            order_entry::set_entry_account(v, view.active_account, cx);
        });
    return entry;
}

gui::Subscription follow_order_entry_symbol(
    gui::Entity<order_entry::OrderEntryView> const& entry, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    return cx.subscribe(entry,
        [ref](MainView& view, gui::Entity<order_entry::OrderEntryView>, order_entry::EntrySymbolChosen const& chosen,
            gui::Context<MainView>& vcx) { propagate_widget_symbol(view, ref, chosen.symbol, vcx); });
}

std::vector<gui::Entity<order_entry::OrderEntryView>> order_entry_views(MainView const& view)
{
    std::vector<gui::Entity<order_entry::OrderEntryView>> entries;
    auto const take = [&](CanvasWidget const& widget) {
        if (auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&widget))
            entries.push_back(*entry);
    };
    for (auto const& [kind, widget] : view.primaries)
        take(widget);
    for (auto const& [tab, widget] : view.dock_instances)
        take(widget);
    for (auto const& [id, widget] : view.canvas_widgets)
        take(widget);
    return entries;
}

void route_entry_order_result(MainView const& view, net::NetEvent const& answer, gui::App& app)
{
    for (auto const& entry : order_entry_views(view))
        entry.update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
            order_entry::handle_entry_send_event(v, answer, cx);
        });
}

void set_order_entries_account(MainView& view, std::optional<std::string> account, gui::App& app)
{
    view.active_account = account;
    for (auto const& entry : order_entry_views(view))
        entry.update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
            order_entry::set_entry_account(v, account, cx);
        });
}

void reset_order_entries(MainView const& view, gui::App& app)
{
    app::reset_entry_stash(app::entry_stash(app));
    for (auto const& entry : order_entry_views(view))
        entry.update(app, [](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
            v.option_data = {};
            ++v.option_data_revision;
            v.problems_cache.reset();
            order_entry::clear_order_entry(v, cx);
        });
}

std::optional<std::string> drop_contract_on_entry(
    gui::Entity<order_entry::OrderEntryView> const& entry, std::string_view contract, gui::App& app)
{
    order_entry::EntryHandover order;
    order.symbol = std::string(contract);
    return entry.update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
        return order_entry::add_entry_order(v, order, cx);
    });
}

namespace {

using EntryEntity = gui::Entity<order_entry::OrderEntryView>;

// The order entry linked in `color` that ranks first.
std::optional<EntryEntity> linked_order_entry(MainView const& view, core::LinkColor color)
{
    std::vector<core::OrderEntryCandidate> candidates;
    std::vector<EntryEntity> entities;
    auto const add = [&](CanvasWidget const& widget, WidgetRef const& ref, core::OrderEntryTarget target) {
        if (auto const* entry = std::get_if<EntryEntity>(&widget)) {
            candidates.push_back({ target, widget_link_color(view, ref) });
            entities.push_back(*entry);
        }
    };
    if (auto const primary = view.primaries.find(core::PanelKind::OrderEntry); primary != view.primaries.end())
        add(primary->second, widget_ref::Primary { core::PanelKind::OrderEntry }, core::PrimaryOrderEntry {});
    for (auto const& [tab, widget] : view.dock_instances)
        add(widget, widget_ref::Dock { tab }, core::DockOrderEntry { tab.instance });
    for (auto const& [id, widget] : view.canvas_widgets)
        add(widget, widget_ref::Canvas { id }, core::CanvasOrderEntry { id });
    auto const chosen = core::choose_linked_order_entry(candidates, color);
    if (!chosen)
        return std::nullopt;
    auto const at = std::find(candidates.begin(), candidates.end(), *chosen);
    return entities[static_cast<std::size_t>(at - candidates.begin())];
}

} // namespace

void route_widget_ticket_intent(
    MainView& view, WidgetRef const& from, order_ticket::TicketIntent intent, gui::Context<MainView>& cx)
{
    auto const* order = std::get_if<order_ticket::intent::StageOrder>(&intent);
    auto const color = order && order->may_route_to_entry ? widget_link_color(view, from) : std::nullopt;
    auto const entry = color ? linked_order_entry(view, *color) : std::nullopt;
    if (!entry || !view.workspace_active) {
        route_ticket_intent(view, std::move(intent), cx);
        return;
    }
    order_entry::EntryHandover handover;
    handover.symbol = order->symbol;
    handover.side = order->side;
    if (order->quantity > 0)
        handover.quantity = order->quantity;
    handover.price = order->price;
    handover.order_type = order->order_type;
    handover.time_in_force = order->time_in_force;
    auto& app = cx.app();
    auto const refusal
        = entry->update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& ecx) {
              return order_entry::add_entry_order(v, handover, ecx);
          });
    if (refusal)
        if (auto* window = app.window(view.window))
            push_warning_in_window(*window, *refusal, app);
}

void stash_closed_order_entry(CanvasWidget const& widget, WidgetRef const& ref, gui::App& app)
{
    if (std::holds_alternative<gui::Entity<order_entry::OrderEntryView>>(widget))
        app::stash_order_entry_rows(app::entry_stash(app), entry_panel_key(ref));
}

void MainViewHolder::set_active_account(gui::App& app, std::optional<core::AccountSelection> const& account)
{
    main_view().update(app, [&](MainView& view, gui::Context<MainView>& cx) {
        set_order_entries_account(view, account ? std::optional<std::string>(account->id) : std::nullopt, cx.app());
    });
}

void MainViewHolder::refresh_order_entry_views(gui::App& app)
{
    main_view().update(app, [&](MainView& view, gui::Context<MainView>& cx) { reset_order_entries(view, cx.app()); });
}

} // namespace kovex::features
