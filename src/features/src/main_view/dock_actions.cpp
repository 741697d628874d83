// Drops, closes, activations and the add menu of the dock.
#include <kovex/features/main_view/dock_actions.h>

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/chart_sync_limit.h>
#include <kovex/features/main_view/dock_add_menu.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/stores.h>

#include <algorithm>

namespace kovex::features {

namespace {

// Looks for the primary tab alone, the one with instance 0. close_dock_tab puts a closed primary
// into hidden, while a closed extra instance leaves no entry there.
bool primary_hidden(core::DockLayout const& layout, core::PanelKind kind)
{
    return std::find(layout.hidden.begin(), layout.hidden.end(), core::TabId { kind, 0 }) != layout.hidden.end();
}

// A chart added beyond the cloud-sync allowance leaves its warning for the next frame.
void warn_before_adding_chart(MainView& view, core::PanelKind kind)
{
    if (kind != core::PanelKind::Chart)
        return;
    if (auto warning = chart_added_warning(count_chart_widgets(view.dock, view.canvas)))
        view.sync_warning = std::move(*warning);
}

// Passes the store the instance numbers of the extra charts still docked. The primary chart,
// instance 0, is left out. The list is read from the dock as it stands, so a closing tab must be
// detached before this runs or it would still count as open.
void keep_open_chart_slots(MainView& view)
{
    if (!view.files)
        return;
    std::vector<std::uint64_t> open;
    for (auto const& tab : core::dock_all_tabs(view.dock))
        if (tab.instance != 0 && tab.kind == core::PanelKind::Chart)
            open.push_back(tab.instance);
    storage::retain_dock_extra_charts(open, view.files->chart_state_store());
}

} // namespace

// The instance is 0 in both cases and new_instance tells them apart. With the primary chart in
// hidden, the drop brings back that same tab; with it not hidden, the flag is true and
// apply_dock_drop gives the tab a fresh number.
DraggedTab add_menu_drag_payload(core::DockLayout const& layout, core::PanelKind kind)
{
    return DraggedTab { 0, kind, !primary_hidden(layout, kind) };
}

void apply_dock_drop(MainView& view, DraggedTab const& dragged, gui::Window&, gui::Context<MainView>& cx)
{
    // Both hover fields are taken and cleared together before the target is looked at, so no
    // indicator or strip gap outlives the drop, even when there was no target.
    auto const strip = std::exchange(view.strip_insertion, std::nullopt);
    auto const target = std::exchange(view.dock_drop_target, DockDropTarget {});
    if (!std::holds_alternative<std::monostate>(target)) {
        core::TabId tab { dragged.kind, dragged.instance };
        if (dragged.new_instance) {
            warn_before_adding_chart(view, dragged.kind);
            // The counter is raised first and then used: from 4, the tab becomes instance 5 and 5
            // stays stored. That keeps 0 for the primary.
            tab.instance = ++view.dock.next_instance;
        }
        auto const* island = std::get_if<IslandDropTarget>(&target);
        // The strip index counts only for a drop on the centre of the island that the gap was
        // measured on. A side makes it a split, and a gap of another island would index the wrong
        // tabs.
        if (island && !island->side && strip && strip->island == island->island)
            core::dock_move_tab_to(view.dock, tab, island->island, strip->index);
        else if (island)
            core::dock_drop_tab(view.dock, tab, false, island->island, island->side);
        else
            core::dock_drop_tab(
                view.dock, tab, true, core::dock_node_id(view.dock.root), std::get<EdgeDropTarget>(target).side);
        save_dock(view);
    }
    view.add_menu_island.reset();
    cx.notify();
}

void close_dock_tab(MainView& view, core::TabId tab, gui::Context<MainView>& cx)
{
    if (!core::dock_can_close_tab(view.dock, tab))
        return;
    // The returned value has to go back into next_id, so that the id counter keeps pace with the
    // detach.
    view.dock.next_id = core::dock_detach_tab(view.dock, tab, std::nullopt);
    auto const ref = widget_ref_of_tab(tab);
    forget_widget_focus(view, ref);
    // A primary is parked in hidden so that it can be brought back, and its links entry is left
    // alone. An extra instance is gone for good, so its links go as well.
    if (tab.instance == 0) {
        view.dock.hidden.push_back(tab);
    } else {
        view.dock.links.erase(tab);
        keep_open_chart_slots(view);
    }
    save_dock(view);
    cx.notify();
}

void select_dock_tab(MainView& view, std::uint64_t island_id, std::size_t index, gui::Context<MainView>& cx)
{
    auto* node = core::dock_find_node(view.dock, island_id);
    // An id that names no island, or an index past the last tab, leaves the active tab as it was:
    // index 3 is refused when there are three tabs.
    if (auto* island = node ? std::get_if<core::Island>(node) : nullptr; island && index < island->tabs.size())
        island->active = index;
    save_dock(view);
    cx.notify();
}

void toggle_dock_add_menu(MainView& view, std::uint64_t island, gui::Context<MainView>& cx)
{
    // The field holds one island id, so opening a menu on another island closes the first one by
    // replacing it.
    if (view.add_menu_island == island) {
        view.add_menu_island.reset();
    } else {
        // One registration serves every island's menu: this one starts unhighlighted, whatever
        // row another island's menu ended on.
        view.add_menu_island = island;
        kit::clear_menu_highlight(cx.entity_id(), add_menu_id, cx.app());
    }
    cx.notify();
}

void close_add_menu_outside(MainView& view, gui::Point<float> position, gui::Context<MainView>& cx)
{
    // The bounds are those recorded when the panel was drawn. Without recorded bounds any press
    // counts as outside.
    if (view.bounds->add_menu && view.bounds->add_menu->contains(position))
        return;
    view.add_menu_island.reset();
    cx.notify();
}

void add_dock_widget_from_menu(MainView& view, std::uint64_t island, core::PanelKind kind, gui::Context<MainView>& cx)
{
    view.add_menu_island.reset();
    // The warning applies when the primary chart already sits in an island. It is prepared before
    // the add, so the count does not include the new chart.
    if (kind == core::PanelKind::Chart && core::dock_find_island_of_primary(view.dock, kind))
        warn_before_adding_chart(view, kind);
    // The island may have gone since the menu was drawn. The layout is saved only when the widget
    // really went in.
    if (core::dock_find_node(view.dock, island)
        && core::dock_add_widget(view.dock, kind, island, main_view_font_scale(view)))
        save_dock(view);
    cx.notify();
}

void on_island_drag_move(MainView& view, std::uint64_t island, gui::Point<float> pointer, DraggedTab const& dragged,
    gui::Bounds island_bounds, gui::Context<MainView>& cx)
{
    DockHover const current { view.dock_drop_target, view.strip_insertion };
    DropTargetInputs const inputs { &view.dock, dragged, island, pointer, island_bounds, view.bounds->dock_area,
        main_view_font_scale(view) };
    auto const next = dock_hover_after_move(current, inputs, view.bounds->tabs);
    // Moves arrive far more often than the hover changes, so an unchanged target and gap end here
    // without a redraw.
    if (next == current)
        return;
    view.dock_drop_target = next.target;
    view.strip_insertion = next.strip;
    cx.notify();
}

} // namespace kovex::features
