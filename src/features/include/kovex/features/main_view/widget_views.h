// From a widget reference to the widget's view, its symbol and a new symbol for it. A reference
// whose widget is gone resolves to nothing, reads as having no symbol and takes none.
#pragma once

#include <kovex/features/main_view/canvas_widget.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features {

// The view behind the reference: the primary widget of the kind, the dock instance, or the
// canvas window's widget; none when it is gone (and for the live TV until it has a view).
std::optional<CanvasWidget> widget_view_handle(MainView const& view, WidgetRef const& ref);
// The widget's current symbol, none when it has none or the reference resolves to nothing.
std::optional<std::string> widget_current_symbol(MainView const& view, WidgetRef const& ref, gui::App& app);
// Passes the symbol, unchanged, to the widget's view.
void set_widget_symbol(MainView const& view, WidgetRef const& ref, std::string_view symbol, gui::App& app);
// Whether the widget behind the reference still exists: a primary widget always, a dock instance
// while the dock tree holds its tab, a canvas window while the shown canvas tab holds it.
bool widget_ref_live(MainView const& view, WidgetRef const& ref);
// The kind of the widget: from the reference, or from the canvas window that holds it.
std::optional<core::PanelKind> widget_kind(MainView const& view, WidgetRef const& ref);

// Runs `route` on the primaries, the canvas windows and the dock instances until one takes it
// (answers true).
template<typename Route>
void route_to_first_widget(MainView const& view, Route const& route)
{
    for (auto const& [kind, widget] : view.primaries)
        if (route(widget))
            return;
    for (auto const& [id, widget] : view.canvas_widgets)
        if (route(widget))
            return;
    for (auto const& [tab, widget] : view.dock_instances)
        if (route(widget))
            return;
}

} // namespace kovex::features
