// The workspace's option chains: their making, their events and the routing of option answers
// and failures.
#include <kovex/features/main_view/option_chain_widgets.h>

#include <kovex/app/program/program_clock.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/linked_entry_routing.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/main_view/widget_ticket_intents.h>
#include <kovex/storage/stores.h>

namespace kovex::features {

namespace {

using ChainEntity = gui::Entity<option_chain::OptionChainView>;

// Copies the entity handle out of the widget; a widget of another kind leaves the vector as it
// was.
void collect(std::vector<ChainEntity>& chains, CanvasWidget const& widget)
{
    if (auto const* chain = std::get_if<ChainEntity>(&widget))
        chains.push_back(*chain);
}

// `fn(OptionChainView&, Context&)` in an update of each chain of the workspace.
template<typename F>
void update_each_chain(MainView const& view, gui::App& app, F&& fn)
{
    // The handles are copied into a vector before the first update, so the loop does not depend on
    // the view's containers staying unchanged while fn runs.
    for (auto const& chain : workspace_option_chains(view))
        chain.update(
            app, [&](option_chain::OptionChainView& v, gui::Context<option_chain::OptionChainView>& cx) { fn(v, cx); });
}

} // namespace

// Gathers what the chain needs from the main view into one setup, which is moved into the new
// view. The subscriber is moved as well, so the caller's copy is spent after this call.
gui::Entity<option_chain::OptionChainView> new_option_chain_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::Window& window, gui::App& app)
{
    option_chain::OptionChainSetup setup;
    setup.underlying = view.symbol;
    setup.subscriber = std::move(subscriber);
    setup.market = view.stores.market;
    // The net handle is copied into the closure, so sending does not go through a reference to the
    // main view.
    setup.send = [net = view.net](net::NetCommand command) { net.send(std::move(command)); };
    // The preferences store is passed as a plain pointer and stays owned by the files object; it
    // is null when the view has no files.
    setup.prefs = view.files ? &view.files->prefs_store() : nullptr;
    setup.net.emplace(view.net);
    setup.clock = &app::program_clock(app);
    auto chain = option_chain::new_option_chain_view(std::move(setup), window, app);
    // The first refresh happens here only if the workspace is already active. A chain made earlier
    // than that is left unrefreshed, and refresh_option_chain_widgets reaches it later, as that
    // function walks every chain the view holds.
    if (view.workspace_active)
        chain.update(app, [](option_chain::OptionChainView& v, gui::Context<option_chain::OptionChainView>& cx) {
            option_chain::refresh_option_chain(v, cx);
        });
    return chain;
}

gui::Subscription follow_option_chain(
    gui::Entity<option_chain::OptionChainView> const& chain, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    // ref is captured by value because the callback runs long after this function has returned. It
    // names the widget the event came from, for both kinds of event.
    return cx.subscribe(chain,
        [ref](MainView& view, ChainEntity, option_chain::OptionChainEvent const& event, gui::Context<MainView>& vcx) {
            // A chosen symbol is spread from this widget, and a ticket intent is routed with the
            // widget as its origin. Other events fall through both tests and do nothing.
            if (auto const* chosen = std::get_if<option_chain::ChainSymbolChosen>(&event))
                propagate_widget_symbol(view, ref, chosen->symbol, vcx);
            else if (auto const* intent = std::get_if<order_ticket::TicketIntent>(&event))
                route_ticket_intent(view, ref, *intent, vcx);
        });
}

// Lists the chains by place: primaries, then dock, then canvas, which is also the order in which
// answers and failures reach them. The result holds handles, not views, and is empty when the
// workspace has no chain.
std::vector<gui::Entity<option_chain::OptionChainView>> workspace_option_chains(MainView const& view)
{
    std::vector<ChainEntity> chains;
    for (auto const& [kind, widget] : view.primaries)
        collect(chains, widget);
    for (auto const& [tab, widget] : view.dock_instances)
        collect(chains, widget);
    for (auto const& [id, widget] : view.canvas_widgets)
        collect(chains, widget);
    return chains;
}

void refresh_option_chain_widgets(MainView& view, gui::App& app)
{
    // The refresh function already takes the view and its context, so it is passed as it is,
    // without a wrapping lambda.
    update_each_chain(view, app, option_chain::refresh_option_chain);
}

void route_expiries_to_option_chains(MainView& view, net::event::OptionExpiries const& answer, gui::App& app)
{
    // The lambda holds the answer by reference, which is enough because each update is run before
    // this call returns.
    update_each_chain(view, app, [&](auto& v, auto& cx) { option_chain::receive_option_expiries(v, answer, cx); });
}

void route_contracts_to_option_chains(MainView& view, net::event::OptionContracts const& answer, gui::App& app)
{
    update_each_chain(view, app, [&](auto& v, auto& cx) { option_chain::receive_option_contracts(v, answer, cx); });
}

void route_failure_to_option_chains(MainView& view, net::event::OptionRequestFailed const& failure, gui::App& app)
{
    update_each_chain(view, app, [&](auto& v, auto& cx) { option_chain::receive_option_failure(v, failure, cx); });
}

} // namespace kovex::features
