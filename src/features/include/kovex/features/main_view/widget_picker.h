// The widget picker of the canvas workspace: opening and closing it, the kinds it offers for the
// typed text, the highlighted row and its Up and Down steps, and adding the chosen kind to the
// active canvas tab, at once at a free spot of the view or by the next click on the canvas. What
// the canvas itself does (the window it appends, the pending placement it keeps, the viewport it
// knows) reaches the picker through `WidgetPickerActions`.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/entity_id.h>
#include <gui/window.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kovex::features {

// The picker's menu id in the kit's dismiss registry.
inline constexpr std::string_view widget_picker_menu_id = "widget-picker";
inline constexpr std::string_view widget_picker_placeholder = "Search widgets\u2026";

// Where "Place" puts a new window: its kind, top-left corner and size, in canvas units.
struct WidgetPlacement {
    core::PanelKind kind { core::PanelKind::Watchlist };
    core::CanvasPoint position;
    core::CanvasSize size;
    bool operator==(WidgetPlacement const&) const = default;
};

// What the picker asks of the canvas. The canvas fills the record where it shows the picker and
// where it toggles it; an empty function does nothing (an empty `viewport` counts as unknown).
struct WidgetPickerActions {
    // The canvas viewport's size as last laid out, in pixels; none before its first layout.
    std::function<std::optional<core::CanvasArea>(MainView const&)> viewport;
    // Appends a window of the placement's kind, position and size to the active tab under the
    // next window id, writes canvas.json, makes the window the focused widget with the focus ring
    // shown, reveals it and redraws.
    std::function<void(MainView&, WidgetPlacement const&, gui::Window&, gui::Context<MainView>&)> place_window;
    // Sets the kind that waits to be placed by the next click on the canvas; none clears it.
    std::function<void(MainView&, std::optional<core::PanelKind>, gui::Window&, gui::Context<MainView>&)> set_placement;
};

enum class PlaceWithMouse : bool { No, Yes };

// The key of the picker's painted bounds in the kit's bounds registry: the main view's menu key
// with tag 3.
std::uint64_t widget_picker_bounds_key(gui::EntityId main_view);

// Within 700 ms of a dismissal of the picker by an outside press, does nothing (that press's
// click on the picker's own trigger must not reopen it). Otherwise closes an open picker, or
// opens it in canvas mode while no chart is maximized and the web views are not hidden: the
// pending placement is cleared, a new search field takes the keyboard focus and row 0 is
// highlighted.
void toggle_widget_picker(
    MainView& view, WidgetPickerActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

// Drops the picker with its field; when it was open, also its painted bounds, and the main
// view's focus is refreshed on the next frame.
void close_widget_picker(MainView& view, gui::Context<MainView>& cx);
// A press outside the picker: records the dismissal, then closes it.
void close_widget_picker_outside(MainView& view, gui::Context<MainView>& cx);

// The kinds offered for the field's text, best first; none while the picker is closed.
std::vector<core::PanelKind> widget_picker_matches(MainView const& view, gui::App& app);
// The highlighted row as drawn: the kept index, lowered to the last row (0 without rows).
std::size_t widget_picker_shown_row(std::size_t highlight, std::size_t rows);

// Up and Down: one row up or down among the kinds offered now, wrapping at both ends; nothing
// while the picker is closed or offers nothing.
void widget_picker_select_prev(MainView& view, gui::Context<MainView>& cx);
void widget_picker_select_next(MainView& view, gui::Context<MainView>& cx);

// The picker's choice: `kind`, or the highlighted match when none is given (nothing, with the
// picker left open, when nothing matches). Closes the picker, then either arms the kind for a
// click on the canvas or places a window of it at once at `widget_picker_placement`, raising
// the chart-sync warning first for a chart beyond the limit. Nothing while the picker is closed.
void add_widget_from_picker(MainView& view, std::optional<core::PanelKind> kind, PlaceWithMouse with_mouse,
    WidgetPickerActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

// Where "Place" puts a window of the kind: its default size times the font scale, at the free
// spot of the visible region (pan and viewport over zoom; 1200 x 800 pixels while the viewport is
// unknown) nearest the region's centre, else right of the right-most window at the region's top.
WidgetPlacement widget_picker_placement(
    core::CanvasLayout const& canvas, core::PanelKind kind, float font_scale, std::optional<core::CanvasArea> viewport);

} // namespace kovex::features
