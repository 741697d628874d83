// The extra dock instances' views and the market data of every widget in dock mode.
#include <kovex/features/main_view/dock_reconcile.h>

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/canvas_reconcile.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/order_entry_routing.h>
#include <kovex/features/main_view/widget_factory.h>
#include <kovex/features/main_view/widget_symbols.h>

#include <algorithm>

namespace kovex::features {

// Brings the extra dock widgets into line with the tabs of the layout: widgets without a tab go,
// tabs without a widget get one, and the rest are kept with their state. Instance 0 of a kind is
// left out, as its subscriber lives in primary_subscribers.
void reconcile_dock_widgets(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    std::vector<core::TabId> wanted;
    for (auto const& tab : core::dock_all_tabs(view.dock))
        if (tab.instance != 0)
            wanted.push_back(tab);
    auto const is_wanted
        = [&](core::TabId tab) { return std::find(wanted.begin(), wanted.end(), tab) != wanted.end(); };
    // Must run before the erasing below, because it needs the closing widget itself.
    for (auto const& [tab, widget] : view.dock_instances)
        if (!is_wanted(tab))
            stash_closed_order_entry(widget, widget_ref::Dock { tab }, cx.app());
    // The three maps share their keys. Erasing from one alone would leave an observer or
    // subscriber for a widget that no longer exists.
    std::erase_if(view.dock_instances, [&](auto const& entry) { return !is_wanted(entry.first); });
    std::erase_if(view.dock_instance_observers, [&](auto const& entry) { return !is_wanted(entry.first); });
    std::erase_if(view.dock_instance_subscribers, [&](auto const& entry) { return !is_wanted(entry.first); });
    // Before activation closed tabs are still cleared away, but no widget is created.
    if (view.activated)
        for (auto const tab : wanted) {
            WidgetRef const ref = widget_ref::Dock { tab };
            auto const held = view.dock_instances.find(tab);
            // A chart of the renderer no longer chosen is made again, once it is back from a pop-out.
            bool const renderer_swap = held != view.dock_instances.end()
                && chart_renderer_stale(held->second, view.web_chart_at_start) && !view.popouts.contains(ref);
            if (held != view.dock_instances.end() && !renderer_swap)
                continue;
            auto created = new_canvas_widget(tab.kind, ref, view, window, cx);
            // A chart made again for the other renderer is not given a starting symbol here. For a
            // new widget both its stored symbol and that of its link group are offered, and
            // canvas_starting_symbol chooses; with neither it keeps what it was created with.
            if (core::panel_kind_linkable(tab.kind) && !renderer_swap) {
                std::optional<std::string> group;
                if (auto const color = widget_link_color(view, ref))
                    group = view.link_symbols[core::link_color_index(*color)];
                auto const own = dock_records_symbol(tab.kind) ? stored_widget_symbol(view, ref) : std::nullopt;
                if (auto const symbol = canvas_starting_symbol(own, group))
                    canvas_widget_set_symbol(created.widget, *symbol, cx.app());
            }
            // Assigning matters for a renderer swap, where the key is still present and a plain
            // insert would keep the old chart.
            view.dock_instances.insert_or_assign(tab, std::move(created.widget));
            view.dock_instance_observers.insert_or_assign(tab, std::move(created.observers));
            view.dock_instance_subscribers.insert_or_assign(tab, std::move(created.subscriber));
            // The symbol it starts on is its record; a later change of it writes the layout.
            note_dock_widget_symbol(view, tab, cx.app());
        }
    // Runs on every pass, so subscribers just created get their state too.
    set_dock_market_data_activity(view);
}

void set_dock_market_data_activity(MainView const& view)
{
    // A hidden primary panel keeps its subscriber but goes inactive, and comes back when it leaves
    // the hidden list.
    for (auto const& [kind, subscriber] : view.primary_subscribers) {
        bool const hidden = std::find(view.dock.hidden.begin(), view.dock.hidden.end(), core::TabId { kind, 0 })
            != view.dock.hidden.end();
        app::set_market_data_active(subscriber, !hidden);
    }
    // Extra instances exist only while their tab does, so they are always active.
    for (auto const& [tab, subscriber] : view.dock_instance_subscribers)
        app::set_market_data_active(subscriber, true);
    // In dock mode the canvas is not on screen, so its widgets stay active only in a pop-out. A
    // window without a subscriber is skipped.
    for (auto const& window : view.canvas.windows) {
        auto const subscriber = view.canvas_widget_subscribers.find(window.id);
        if (subscriber != view.canvas_widget_subscribers.end())
            app::set_market_data_active(
                subscriber->second, view.popouts.contains(WidgetRef { widget_ref::Canvas { window.id } }));
    }
}

} // namespace kovex::features
