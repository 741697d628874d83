// Resolving widget references against the main view's widgets.
#include <kovex/features/main_view/widget_views.h>

#include <kovex/core/workspace/dock_operations.h>

#include <algorithm>

namespace kovex::features {

// Resolves a widget reference to its view, its symbol or its kind. Dock and canvas references must
// first pass widget_ref_live, which asks the layout and not the view maps. The symbol functions go
// through this lookup, so a stale reference reads as nullopt and a write to it does nothing.
std::optional<CanvasWidget> widget_view_handle(MainView const& view, WidgetRef const& ref)
{
    auto find = [](auto const& map, auto const& key) -> std::optional<CanvasWidget> {
        auto const found = map.find(key);
        if (found == map.end())
            return std::nullopt;
        return found->second;
    };
    if (auto const* primary = std::get_if<widget_ref::Primary>(&ref))
        return find(view.primaries, primary->kind);
    // A tab closed or a window removed this frame leaves its view until the next reconcile.
    if (!widget_ref_live(view, ref))
        return std::nullopt;
    if (auto const* dock = std::get_if<widget_ref::Dock>(&ref))
        return find(view.dock_instances, dock->tab);
    return find(view.canvas_widgets, std::get<widget_ref::Canvas>(ref).window);
}

std::optional<std::string> widget_current_symbol(MainView const& view, WidgetRef const& ref, gui::App& app)
{
    auto const widget = widget_view_handle(view, ref);
    if (!widget)
        return std::nullopt;
    return canvas_widget_symbol(*widget, app);
}

void set_widget_symbol(MainView const& view, WidgetRef const& ref, std::string_view symbol, gui::App& app)
{
    if (auto const widget = widget_view_handle(view, ref))
        canvas_widget_set_symbol(*widget, symbol, app);
}

// A primary reference always counts as live, even when no view exists for its kind. A dock tab
// must sit in some island, and a canvas window must still be in the window list.
bool widget_ref_live(MainView const& view, WidgetRef const& ref)
{
    if (std::holds_alternative<widget_ref::Primary>(ref))
        return true;
    if (auto const* dock = std::get_if<widget_ref::Dock>(&ref))
        return core::dock_find_island_of_tab(view.dock, dock->tab).has_value();
    auto const id = std::get<widget_ref::Canvas>(ref).window;
    return std::any_of(view.canvas.windows.begin(), view.canvas.windows.end(),
        [id](core::CanvasWindow const& w) { return w.id == id; });
}

// Primary and dock references carry their kind, so it is returned without a check that they are
// live: a closed dock tab still has a kind. A canvas reference holds only an id, so a removed
// window gives nullopt.
std::optional<core::PanelKind> widget_kind(MainView const& view, WidgetRef const& ref)
{
    if (auto const kind = widget_ref_kind(ref))
        return kind;
    auto const id = std::get<widget_ref::Canvas>(ref).window;
    auto const& windows = view.canvas.windows;
    auto const found
        = std::find_if(windows.begin(), windows.end(), [id](core::CanvasWindow const& w) { return w.id == id; });
    if (found == windows.end())
        return std::nullopt;
    return found->kind;
}

} // namespace kovex::features
