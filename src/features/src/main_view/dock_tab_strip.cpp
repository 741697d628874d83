// A dock tab's element and its click, close and drag.
#include <kovex/features/main_view/dock_tab_strip.h>
#include <kovex/features/shared/position_log_probe.h>

#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/contract_drop.h>
#include <kovex/features/main_view/dock_actions.h>
#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/unsynced_chart_badge.h>
#include <kovex/features/main_view/workspace_elements.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/stores.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/elements/svg.h>

#include <memory>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// The strip's insertion marker: a bar 2 px wide, 5 px from the tab's top and bottom.
gui::AnyElement tab_drop_marker(bool right_edge, gui::App& app)
{
    auto marker = gui::div();
    marker.absolute()
        .top(gui::px(5))
        .bottom(gui::px(5))
        .w(gui::px(2))
        .rounded(gui::px(1))
        .bg(theme_color(&ThemePalette::focus_ring, app));
    // The left marker stands outside the tab, covering the 2 px from -3 to -1 before its edge. The
    // right one lies within the last tab's own edge.
    if (right_edge)
        marker.right(gui::px(0));
    else
        marker.left(gui::px(-3));
    return gui::AnyElement(std::move(marker));
}

// The group is the name of the tab around the button, so hovering anywhere on that tab reveals the
// icon.
gui::AnyElement close_button(MainView& view, DockTabPlace const& place, std::string const& group, gui::Window& window,
    gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    bool const active = place.index == place.active;
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    auto const id = "island-" + std::to_string(place.island) + "-close-" + std::to_string(place.index);
    auto icon = gui::svg();
    icon.path("icons/close.svg").size(kit::design_px(10));
    auto button = icon_box(gui::ElementId(id), 14, app);
    // On an inactive tab the icon is transparent, not absent. It keeps its room, so the tab does
    // not change width when hovering brings it out.
    button.text_color(active ? muted : muted.opacity(0))
        .group_hover(group, gui::styled().text_color(muted))
        .on_click([self = cx.weak_entity(), tab = place.tab](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
            // The button lies inside the tab, whose own click handler would otherwise also select
            // by an index that the closing may have shifted.
            w.stop_propagation();
            self.update(a, [&](MainView& v, gui::Context<MainView>& vcx) { close_dock_tab(v, tab, vcx); });
        })
        .child(std::move(icon));
    // The tooltip names the tab with its number, so that two tabs of the same kind can be told
    // apart before one is closed.
    auto trigger = kit::tooltip_trigger_new(
        window, gui::ElementId(id), kit::text_tooltip_builder(dock_tab_close_tooltip(view.dock, place.tab)), app);
    kit::wire_tooltip_trigger(button, trigger, app);
    return gui::AnyElement(std::move(button));
}

// The chart's saved state is stored on this computer only (cloud sync does not cover it).
bool chart_saved_locally(MainView const& view, core::TabId tab)
{
    // With no files there is no store to ask, and the chart counts as not local, so no badge is
    // drawn.
    if (!view.files)
        return false;
    // Instance 0 has a slot of its own; every other instance gets one derived from its number. The
    // badge must ask for the slot of this very tab.
    auto const slot = tab.instance == 0 ? storage::dock_chart_slot() : storage::dock_extra_chart_slot(tab.instance);
    return storage::chart_slot_unsynced(slot, view.files->chart_state_store());
}

} // namespace

// Gives the short label for the tab itself and the long title for tooltips. Both take the same
// number when the layout ranks the tab: rank 2 turns a label "Chart" into "Chart 2". Without a
// rank the plain names stand.
DockTabTexts dock_tab_texts(core::DockLayout const& layout, core::TabId tab)
{
    DockTabTexts texts { std::string(panel_short_label(tab.kind)), std::string(panel_title(tab.kind)) };
    if (auto const rank = core::dock_tab_ordinal(layout, tab)) {
        texts.label += " " + std::to_string(*rank);
        texts.title += " " + std::to_string(*rank);
    }
    return texts;
}

std::string dock_tab_close_tooltip(core::DockLayout const& layout, core::TabId tab)
{
    return "Close " + dock_tab_texts(layout, tab).title;
}

// Builds one tab of an island's strip from its place. The place carries the tab's index, the
// active index, the tab count and the insertion slot, so the tab can decide by itself on its
// highlight, its close button and its drop marker.
gui::AnyElement render_dock_tab(
    MainView& view, DockTabPlace const& place, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const texts = dock_tab_texts(view.dock, place.tab);
    bool const active = place.index == place.active;
    // Decides two things that belong together: the close button and the right padding, which falls
    // from 6 to 1 because the button fills that side.
    bool const closable = core::dock_can_close_tab(view.dock, place.tab);
    auto const text = theme_color(&ThemePalette::text, app);
    // Both the element id and the hover group, for example "island-4-tab-0"; close_button is
    // handed the same name to follow the tab's hover.
    auto const name = "island-" + std::to_string(place.island) + "-tab-" + std::to_string(place.index);
    auto tab = gui::div();
    // The bottom border is always 2 px and merely transparent on an inactive tab, so selecting a
    // tab does not shift its text. The drag preview gets its own shared copy of the label, which
    // therefore stays as it was when this element was built.
    tab.id(gui::ElementId(name))
        .group(name)
        .relative()
        .flex()
        .flex_row()
        .flex_none()
        .items_center()
        .gap(gui::px(1))
        .h_full()
        .pl(kit::design_px(6))
        .pr(kit::design_px(closable ? 1 : 6))
        .cursor(gui::CursorStyle::PointingHand)
        .border_b(gui::px(2))
        .border_color(active ? text : text.opacity(0))
        .text_size(kit::design_px(11))
        .font_weight(500)
        .whitespace_nowrap()
        .text_color(active ? text : theme_color(&ThemePalette::text_muted, app))
        .hover(gui::styled().text_color(text))
        .on_click([self = cx.weak_entity(), island = place.island, index = place.index](
                      gui::ClickEvent const&, gui::Window&, gui::App& a) {
            // Selects by island and index as they were at this render, while closing goes by the
            // tab's id.
            self.update(a, [&](MainView& v, gui::Context<MainView>& vcx) { select_dock_tab(v, island, index, vcx); });
        })
        .on_drag(DraggedTab { place.tab.instance, place.tab.kind, false },
            TabDragPreviewConstructor { std::make_shared<std::string const>(texts.label) })
        .child(position_log_probe("kovex::features::main_view::dock", "dock tab " + texts.label))
        .child(bounds_recorder([bounds = view.bounds, key = std::pair(place.island, place.index)](
                                   gui::Bounds b) { bounds->tabs[key] = b; }))
        .child(texts.label);
    // A symbol or an option contract over the tab shows whether its widget takes one; dropped, it goes there.
    take_symbol_drops(tab, gui::styled().text_color(option_drop_tint(place.tab.kind, app)),
        widget_ref_of_tab(place.tab), cx.weak_entity());
    // The kind is tested first, so the store is asked only for chart tabs.
    if (place.tab.kind == core::PanelKind::Chart && chart_saved_locally(view, place.tab))
        tab.child(unsynced_chart_badge(
            "island-" + std::to_string(place.island) + "-unsynced-" + std::to_string(place.index), 12, app));
    if (closable)
        tab.child(close_button(view, place, name, window, cx));
    // An insertion slot names the gap before the tab of that index, and the slot equal to the
    // count is the gap after the last. With three tabs, slot 1 marks the left of tab 1 and slot 3
    // the right of tab 2. At most one tab of the strip draws a marker.
    if (place.insertion == place.index)
        tab.child(tab_drop_marker(false, app));
    else if (place.insertion == place.count && place.index + 1 == place.count)
        tab.child(tab_drop_marker(true, app));
    return gui::AnyElement(std::move(tab));
}

} // namespace kovex::features
