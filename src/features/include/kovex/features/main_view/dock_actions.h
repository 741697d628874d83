// The dock's changes: a tab dropped (from a strip or an add-menu row), a tab activated or closed,
// a kind added from an island's add menu, the add menu toggled or closed by a press outside it,
// and the hover target a tab drag leaves over an island. Each saves layout.json once, when it
// changed the tree; nothing is saved while a drag moves.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>

namespace kovex::features {

// Takes the hover target and the strip insertion; with a target, places the tab (a new instance
// for an add-menu row whose primary is not hidden) and saves. Always closes the add menu and
// redraws.
void apply_dock_drop(MainView& view, DraggedTab const& dragged, gui::Window& window, gui::Context<MainView>& cx);

// Nothing unless the tab may be closed; an extra instance goes with its link colour, focus and
// saved chart, a primary widget is only hidden. Saves and redraws.
void close_dock_tab(MainView& view, core::TabId tab, gui::Context<MainView>& cx);

// The tab at `index` of the island becomes its shown tab; saves (also when it already was) and
// redraws.
void select_dock_tab(MainView& view, std::uint64_t island, std::size_t index, gui::Context<MainView>& cx);

// Opens the add menu for the island, or closes it when it is open there; redraws.
void toggle_dock_add_menu(MainView& view, std::uint64_t island, gui::Context<MainView>& cx);
// A press outside the recorded add-menu bounds closes the menu.
void close_add_menu_outside(MainView& view, gui::Point<float> position, gui::Context<MainView>& cx);
// A row of the island's add menu: closes the menu, raises the chart-sync warning when the row adds
// a chart beyond the limit, brings back the kind's hidden primary or adds a new instance, saves.
void add_dock_widget_from_menu(MainView& view, std::uint64_t island, core::PanelKind kind, gui::Context<MainView>& cx);

// A tab drag moved over the island: the hover target and strip insertion follow; redraws only
// when they changed.
void on_island_drag_move(MainView& view, std::uint64_t island, gui::Point<float> pointer, DraggedTab const& dragged,
    gui::Bounds island_bounds, gui::Context<MainView>& cx);

// What an add-menu row drags: the kind's primary when it is hidden, else a new instance.
DraggedTab add_menu_drag_payload(core::DockLayout const& layout, core::PanelKind kind);

} // namespace kovex::features
