// The order entry views of the main view: made, found, told the order answers and the account,
// reset, given dropped contracts, and their rows kept aside when their panel closes.
#include <kovex/features/main_view/order_entry_routing.h>

#include <kovex/features/main_view/widget_factory.h>

#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_sending.h>

#include <kovex/core/overloaded.h>
#include <kovex/storage/stores.h>

namespace kovex::features {

// Names the panel whose rows are kept. The key given to a view when it is made and the key used
// when it closes both come from here, so they agree as long as the ref is the same. A primary
// loses its kind and a dock tab keeps only its instance: a tab with instance 3 becomes Dock { 3 }.
// The key therefore tells order entries apart from each other, not from other widgets.
app::EntryPanelKey entry_panel_key(WidgetRef const& ref)
{
    // Each lambda spells out its return type because std::visit needs one common type, while the
    // three bodies return different alternatives.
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

// Makes the view, then gives it the link colour and the account that existing entries have already
// been told, so a late arrival matches them.
gui::Entity<order_entry::OrderEntryView> new_order_entry_widget(MainView const& view,
    app::MarketDataSubscription subscriber, WidgetRef const& ref, gui::Window& window, gui::App& app)
{
    // These aggregates are filled by position, so the order of the values must follow the order of
    // the fields in EntryServices and EntryStores.
    order_entry::EntryServices services { view.net, std::move(subscriber),
        order_entry::EntryStores { view.stores.market, view.stores.positions, view.stores.balance },
        view.files ? &view.files->prefs_store() : nullptr, entry_panel_key(ref) };
    auto entry = order_entry::new_order_entry_view(std::move(services), window, app);
    // With the colour set at birth, the next sync_order_entry_link_colors finds it equal and sends
    // no notice for this entry.
    entry.update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>&) {
        v.link_color = widget_link_color(view, ref);
    });
    // Without an active account the entry keeps the state it was made with;
    // set_order_entries_account reaches it once an account is chosen.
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
        [ref](MainView& view, gui::Entity<order_entry::OrderEntryView>, order_entry::EntryEvent const& event,
            gui::Context<MainView>& vcx) {
            // A chosen symbol goes to the widgets linked with this one, while a chosen link
            // changes the colour of the widget itself. Other events are ignored.
            if (auto const* chosen = std::get_if<order_entry::EntrySymbolChosen>(&event)) {
                propagate_widget_symbol(view, ref, chosen->symbol, vcx);
            } else if (auto const* link = std::get_if<order_entry::EntryLinkChosen>(&event)) {
                set_widget_link_color(view, ref, link->color, vcx);
                // The colour must be stored first, since the sync reads it back through
                // widget_link_color. All entries are gone through, but only those whose colour
                // differs are updated.
                sync_order_entry_link_colors(view, vcx.app());
            }
        });
}

namespace {

// Only order entries carry a colour of their own; the widget's is looked up for them alone. The
// read is untracked: this runs in the main view's frame upkeep, which must not come to depend on
// every order entry's notices.
void tell_link_color(MainView const& view, CanvasWidget const& widget, WidgetRef const& ref, gui::App& app)
{
    auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&widget);
    if (!entry)
        return;
    auto const color = widget_link_color(view, ref);
    // Leaving here on an equal colour keeps repeated syncs quiet. Without the test, each run of
    // the upkeep would notify every order entry even when nothing had changed.
    if (entry->read_untracked(app).link_color == color)
        return;
    entry->update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
        v.link_color = color;
        cx.notify();
    });
}

} // namespace

// Walks the containers itself instead of using order_entry_views, because the colour is looked up
// by WidgetRef and the ref is built from the container's key, which that list of handles no longer
// carries.
void sync_order_entry_link_colors(MainView const& view, gui::App& app)
{
    for (auto const& [kind, widget] : view.primaries)
        tell_link_color(view, widget, widget_ref::Primary { kind }, app);
    for (auto const& [tab, widget] : view.dock_instances)
        tell_link_color(view, widget, widget_ref::Dock { tab }, app);
    for (auto const& [id, widget] : view.canvas_widgets)
        tell_link_color(view, widget, widget_ref::Canvas { id }, app);
}

// Returns copies of the handles, so callers can update the entries one by one without holding
// iterators into the view's containers.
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

// The answer is offered to every order entry, whichever one sent the order; telling its own orders
// from others is left to handle_entry_send_event.
void route_entry_order_result(MainView const& view, net::NetEvent const& answer, gui::App& app)
{
    for (auto const& entry : order_entry_views(view))
        entry.update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
            order_entry::handle_entry_send_event(v, answer, cx);
        });
}

void set_order_entries_account(MainView& view, std::optional<std::string> account, gui::App& app)
{
    // Stored on the view as well as told to the entries, because new_order_entry_widget reads it
    // for entries made later. An empty account is passed on too, so existing entries learn that
    // none is active.
    view.active_account = account;
    for (auto const& entry : order_entry_views(view))
        entry.update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
            order_entry::set_entry_account(v, account, cx);
        });
}

void reset_order_entries(MainView const& view, gui::App& app)
{
    // The stash goes along with the open views; otherwise rows set aside from closed panels would
    // outlive the reset.
    app::reset_entry_stash(app::entry_stash(app));
    for (auto const& entry : order_entry_views(view))
        entry.update(app, [](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
            // The option data, its revision and the cached problems are dealt with before
            // clear_order_entry, so that call already runs against empty option data.
            v.option_data = {};
            // The revision is raised, not set back to zero, so a number remembered from before the
            // reset does not match the emptied data.
            ++v.option_data_revision;
            v.problems_cache.reset();
            order_entry::clear_order_entry(v, cx);
        });
}

// Hands over an order with only its symbol filled in; the other fields keep EntryHandover's
// defaults. The result of add_entry_order passes through the update unchanged to the caller.
std::optional<std::string> drop_contract_on_entry(
    gui::Entity<order_entry::OrderEntryView> const& entry, std::string_view contract, gui::App& app)
{
    order_entry::EntryHandover order;
    order.symbol = std::string(contract);
    return entry.update(app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& cx) {
        return order_entry::add_entry_order(v, order, cx);
    });
}

// Must be given the ref the widget had while it was open, since the stash is addressed by the key
// made from it. Widgets other than order entries leave the stash untouched.
void stash_closed_order_entry(CanvasWidget const& widget, WidgetRef const& ref, gui::App& app)
{
    if (std::holds_alternative<gui::Entity<order_entry::OrderEntryView>>(widget))
        app::stash_order_entry_rows(app::entry_stash(app), entry_panel_key(ref));
}

void MainViewHolder::set_active_account(gui::App& app, std::optional<core::AccountSelection> const& account)
{
    main_view().update(app, [&](MainView& view, gui::Context<MainView>& cx) {
        // The id is wrapped in an optional explicitly because a bare string and std::nullopt have
        // no common type for the conditional.
        set_order_entries_account(view, account ? std::optional<std::string>(account->id) : std::nullopt, cx.app());
        // With no account the test stops at the first operand, so the flag becomes false and the
        // empty optional is not read.
        view.active_account_sim = account && account->is_sim;
        set_web_charts_account(view, account, cx.app());
    });
}

void MainViewHolder::refresh_order_entry_views(gui::App& app)
{
    main_view().update(app, [&](MainView& view, gui::Context<MainView>& cx) { reset_order_entries(view, cx.app()); });
}

} // namespace kovex::features
