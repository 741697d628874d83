// Option answers and their failures to the option chain and order entry views: the chains
// first, then the order entries.
#include <kovex/features/main_view/option_answer_routing.h>

#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/main_view/option_chain_widgets.h>
#include <kovex/features/order_entry/entry_option_answers.h>

namespace kovex::features {

namespace {

// Each widget the main view holds, wherever it is shown.
template<typename F>
void for_each_widget(MainView const& view, F&& fn)
{
    // The three containers are walked in one fixed order: primaries, dock instances, canvas
    // widgets. workspace_option_chains and order_entry_views walk the same three, so a new place
    // for widgets has to be added to each of these walks.
    for (auto const& [kind, widget] : view.primaries)
        fn(widget);
    for (auto const& [tab, widget] : view.dock_instances)
        fn(widget);
    for (auto const& [window, widget] : view.canvas_widgets)
        fn(widget);
}

// Runs fn inside an update of each order entry; a widget of another kind fails the get_if and is
// passed over. The walk goes over the view's own containers while the updates run, so fn must not
// add or remove widgets of this view. order_entry_views, by contrast, copies the handles first.
template<typename F>
void for_each_order_entry(MainView const& view, gui::App& app, F&& fn)
{
    for_each_widget(view, [&](CanvasWidget const& widget) {
        if (auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&widget))
            entry->update(app,
                [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& ecx) { fn(v, ecx); });
    });
}

} // namespace

// The answer is not matched to an asker here: every chain and every order entry is handed the
// whole of it, and the receiving function decides what to do with it. With two chains and one
// order entry, one answer makes three receive calls, the two chains first.
void route_option_expiries(MainView& view, net::event::OptionExpiries const& answer, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    route_expiries_to_option_chains(view, answer, app);
    for_each_order_entry(
        view, app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& ecx) {
            order_entry::receive_entry_option_expiries(v, answer, ecx);
        });
}

void route_option_contracts(MainView& view, net::event::OptionContracts const& answer, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    route_contracts_to_option_chains(view, answer, app);
    for_each_order_entry(
        view, app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& ecx) {
            order_entry::receive_entry_option_contracts(v, answer, ecx);
        });
}

// A failure takes the same path as an answer, so each view that could have received the answer is
// told of the failure too.
void route_option_failure(MainView& view, net::event::OptionRequestFailed const& failure, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    route_failure_to_option_chains(view, failure, app);
    for_each_order_entry(
        view, app, [&](order_entry::OrderEntryView& v, gui::Context<order_entry::OrderEntryView>& ecx) {
            order_entry::receive_entry_option_failure(v, failure, ecx);
        });
}

void MainViewHolder::route_option_expiries(gui::App& app, net::event::OptionExpiries const& answer)
{
    // The features:: qualifier is needed: inside this member the plain name finds the member
    // itself, which hides the free function with its different parameters. The same holds for the
    // two members below.
    main_view().update(
        app, [&](MainView& view, gui::Context<MainView>& cx) { features::route_option_expiries(view, answer, cx); });
}

void MainViewHolder::route_option_contracts(gui::App& app, net::event::OptionContracts const& answer)
{
    main_view().update(
        app, [&](MainView& view, gui::Context<MainView>& cx) { features::route_option_contracts(view, answer, cx); });
}

void MainViewHolder::route_option_failure(gui::App& app, net::event::OptionRequestFailed const& failure)
{
    main_view().update(
        app, [&](MainView& view, gui::Context<MainView>& cx) { features::route_option_failure(view, failure, cx); });
}

} // namespace kovex::features
