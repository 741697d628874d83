// The canvas windows' views and the market data of every widget in canvas mode.
#include <kovex/features/main_view/canvas_reconcile.h>
#include <kovex/features/main_view/order_entry_routing.h>

#include <kovex/core/option_symbol.h>
#include <kovex/features/main_view/canvas_geometry.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/widget_factory.h>

#include <algorithm>
#include <vector>

namespace kovex::features {

namespace {

bool popped_out(MainView const& view, WidgetRef const& ref)
{
    return view.popouts.contains(ref);
}

// A window without an entry has no symbol of its own, which differs from holding an empty string.
std::optional<std::string> own_symbol(MainView const& view, std::uint64_t id)
{
    auto const found = view.canvas.symbols.find(id);
    if (found == view.canvas.symbols.end())
        return std::nullopt;
    return found->second;
}

} // namespace

// The link group's symbol wins over the window's own, except when the own symbol has the group's
// symbol as its root. With group ABC, an option contract on ABC is kept, while XYZ gives way to
// ABC. Without a group the own symbol is used, and the result is empty when neither is set.
std::optional<std::string> canvas_starting_symbol(
    std::optional<std::string> const& own, std::optional<std::string> const& group)
{
    if (!group)
        return own;
    if (own && core::underlying_root(*own) == *group)
        return own;
    return group;
}

// Brings the widget, observer and subscriber maps, all keyed by window id, into step with the
// window list: rows are put aside, missing or outdated widgets made, leftovers erased, and then
// market data and zoom applied. A widget that still fits its window is kept with its state, so
// this can run on each render.
void reconcile_canvas_widgets(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // An order entry whose window is gone, or now holds another kind, keeps its rows aside first.
    for (auto const& [id, widget] : view.canvas_widgets) {
        // This pass must come before the loops below, which replace or erase the widgets whose
        // rows are to be kept. The test looks at the window and not at the widget, so a widget of
        // another kind is handed over as well.
        auto const kept = std::find_if(view.canvas.windows.begin(), view.canvas.windows.end(),
            [id](core::CanvasWindow const& w) { return w.id == id; });
        if (kept == view.canvas.windows.end() || kept->kind != core::PanelKind::OrderEntry)
            stash_closed_order_entry(widget, widget_ref::Canvas { id }, app);
    }
    for (auto const& canvas_window : view.canvas.windows) {
        auto const id = canvas_window.id;
        auto const held = view.canvas_widgets.find(id);
        // The reference names the same window by id wherever it lives, so it is also the key that
        // tells whether the widget is popped out.
        WidgetRef const ref = widget_ref::Canvas { id };
        // A chart of the renderer no longer chosen is made again, once it is back from a pop-out.
        bool const renderer_swap = held != view.canvas_widgets.end()
            && canvas_widget_kind(held->second) == canvas_window.kind
            && chart_renderer_stale(held->second, view.web_chart_at_start) && !popped_out(view, ref);
        // A widget of the right kind and renderer is left alone. Everything after this line is for
        // a new window, a window whose kind changed, or a chart that changes its renderer.
        if (held != view.canvas_widgets.end() && canvas_widget_kind(held->second) == canvas_window.kind
            && !renderer_swap)
            continue;
        auto created = new_canvas_widget(canvas_window.kind, ref, view, window, cx);
        // The starting symbol is worked out only for linkable kinds and is not applied on a
        // renderer swap, where the window and its kind stay the same.
        if (core::panel_kind_linkable(canvas_window.kind) && !renderer_swap) {
            std::optional<std::string> group;
            // A window without a link colour leaves the group empty, so only its own symbol can be
            // used.
            if (auto const color = widget_link_color(view, ref))
                group = view.link_symbols[core::link_color_index(*color)];
            if (auto const symbol = canvas_starting_symbol(own_symbol(view, id), group))
                canvas_widget_set_symbol(created.widget, *symbol, app);
        }
        // All three entries are replaced together. An old observer or subscriber left behind would
        // still belong to the widget that was just dropped.
        view.canvas_widgets.insert_or_assign(id, std::move(created.widget));
        view.canvas_widget_observers.insert_or_assign(id, std::move(created.observers));
        view.canvas_widget_subscribers.insert_or_assign(id, std::move(created.subscriber));
    }
    // One test serves all three maps, so they lose the same ids and keep matching keys.
    auto const wanted = [&](std::uint64_t id) {
        return std::any_of(view.canvas.windows.begin(), view.canvas.windows.end(),
            [id](core::CanvasWindow const& w) { return w.id == id; });
    };
    std::erase_if(view.canvas_widgets, [&](auto const& entry) { return !wanted(entry.first); });
    std::erase_if(view.canvas_widget_observers, [&](auto const& entry) { return !wanted(entry.first); });
    std::erase_if(view.canvas_widget_subscribers, [&](auto const& entry) { return !wanted(entry.first); });
    // A title-bar search held for a chart goes with the chart.
    std::erase_if(view.canvas_held_searches, [&](auto const& entry) {
        // Reads the widget map after it was pruned, so a closed window's search is found without a
        // widget and dropped. A window that changed kind, or whose widget is still pending, loses
        // its search too.
        auto const widget = view.canvas_widgets.find(entry.first);
        return widget == view.canvas_widgets.end() || canvas_widget_kind(widget->second) != core::PanelKind::Chart
            || std::holds_alternative<PendingWidget>(widget->second);
    });

    // Runs after the maps have settled, so new subscribers get their state in this same pass and
    // erased ones are not visited.
    set_canvas_market_data_activity(view);
    // A popped-out widget is skipped, because the canvas zoom applies only to widgets drawn on the
    // canvas.
    for (auto const& canvas_window : view.canvas.windows) {
        auto const widget = view.canvas_widgets.find(canvas_window.id);
        if (widget != view.canvas_widgets.end()
            && !popped_out(view, WidgetRef { widget_ref::Canvas { canvas_window.id } }))
            canvas_widget_set_zoom(widget->second, view.canvas.zoom, app);
    }
}

// Decides for each subscriber whether it takes market data. A canvas window does so while it is on
// screen or popped out; windows without a subscriber are passed over.
void set_canvas_market_data_activity(MainView const& view)
{
    auto const& viewport = view.canvas_bounds->viewport;
    for (auto const& canvas_window : view.canvas.windows) {
        auto const subscriber = view.canvas_widget_subscribers.find(canvas_window.id);
        if (subscriber == view.canvas_widget_subscribers.end())
            continue;
        // Until the viewport's bounds have been recorded nothing can be called off screen, so each
        // window counts as active.
        bool active = !viewport || popped_out(view, WidgetRef { widget_ref::Canvas { canvas_window.id } });
        if (!active)
            active = canvas_window_on_screen(canvas_window_rect(canvas_window, view.canvas), viewport->size);
        app::set_market_data_active(subscriber->second, active);
    }
    // The primary and dock widgets are not drawn in canvas mode, so only those popped out into
    // their own window stay active.
    for (auto const& [kind, subscriber] : view.primary_subscribers)
        app::set_market_data_active(subscriber, popped_out(view, WidgetRef { widget_ref::Primary { kind } }));
    for (auto const& [tab, subscriber] : view.dock_instance_subscribers)
        app::set_market_data_active(subscriber, popped_out(view, WidgetRef { widget_ref::Dock { tab } }));
}

} // namespace kovex::features
