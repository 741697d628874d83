// What the canvas chrome (the windows' title bars and resize handles, the tool rail, the zoom
// toolbar, the hand tool, the minimap, the help button and the tab strip) reads of the canvas it
// is drawn on, and the canvas's operations its presses start. The canvas fills both records when
// it places the chrome; an operation left empty does nothing. Also the few pieces the chrome's
// files share: raising a window, the side of the rail, the small shadow and the bounds probes.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/features/main_view/canvas_state.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/geometry.h>
#include <gui/input.h>
#include <gui/style.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kovex::features {

// The canvas's own state the chrome shows.
struct CanvasChromeState {
    // The canvas surface as last painted (window pixels); none before its first paint.
    std::optional<gui::Bounds> viewport;
    bool pan_tool { false };
    bool picker_open { false };
};

// The window edges that follow the pointer during a resize.
using CanvasResizeEdges = CanvasEdges;

// A move begun on a title bar: the window's index after it was raised, the press (window
// pixels) and the window's origin then (canvas units).
struct CanvasMoveStart {
    std::size_t index { 0 };
    gui::Point<float> pointer;
    float x { 0 };
    float y { 0 };
};

// A resize begun on a handle: its edges, the index after raising, the press and the rectangle
// the window had then.
struct CanvasResizeStart {
    CanvasResizeEdges edges;
    std::size_t index { 0 };
    gui::Point<float> pointer;
    core::CanvasRect rect;
};

template<typename... Args>
using CanvasOperation = std::function<void(MainView&, Args..., gui::Window&, gui::Context<MainView>&)>;

struct CanvasChromeActions {
    // Record the gesture only: the chrome has raised the window (and focused it, for a move)
    // and redraws afterwards.
    CanvasOperation<CanvasMoveStart const&> begin_window_move;
    CanvasOperation<CanvasResizeStart const&> begin_window_resize;
    // A left press on the minimap at that point (window pixels).
    CanvasOperation<gui::Point<float>> begin_minimap_drag;
    CanvasOperation<> zoom_in;
    CanvasOperation<> zoom_out;
    CanvasOperation<> fit_to_view;
    CanvasOperation<> toggle_pan_tool;
    CanvasOperation<> toggle_widget_picker;
    CanvasOperation<> close_widget_picker;
    // Ends the gesture under way with its snap preview and stops the pan animation: a tab is
    // being left.
    CanvasOperation<> end_gestures;
    // The chrome changed the live canvas (the reset): canvas.json is to be written. Left empty,
    // the chrome writes it at once.
    CanvasOperation<> save_canvas;
    // Of a window, by its id.
    CanvasOperation<std::uint64_t> toggle_symbol_search;
    CanvasOperation<std::uint64_t> popout_window;
    CanvasOperation<std::uint64_t> close_window;
    CanvasOperation<WidgetRef const&> bring_back_popout;
};

// Moves the window at `index` to the end of the list, on top of the others; the index it has
// afterwards (the last; 0 for an empty list). An index past the list changes nothing.
std::size_t raise_canvas_window(core::CanvasLayout& layout, std::size_t index);

// The rail stands at the right edge when the appearance's dock side is "right".
bool canvas_rail_on_right(MainView const& view);
// What a fit of the viewport leaves to the tools: the rail's width on its side and, once laid
// out, the strip down to the zoom toolbar's lower edge and the minimap's corner.
core::CanvasInsets canvas_fit_insets(MainView const& view);
// Writes canvas.json now (telling cloud sync of the edit); nothing without the files.
void save_canvas_now(MainView const& view);

// Two black shadows at 10 %: (0, 1) blur 3, and (0, 1) blur 2 spread −1.
std::vector<gui::BoxShadow> canvas_small_shadow();

// The look the floating tools share: placed absolutely over the canvas, on the popover fill with
// a 1 px border and the small shadow, hiding the canvas beneath from the pointer.
gui::Div canvas_floating_tool(gui::Div element, gui::App& app);

// An invisible layer over its parent that stores the parent's painted bounds in the cell every
// frame.
gui::AnyElement chrome_bounds_probe(
    std::shared_ptr<CanvasChromeBounds> bounds, std::optional<gui::Bounds> CanvasChromeBounds::*cell);

// A listener that runs `fn(view, event, window, cx)` in an update of the main view, while it
// lives.
template<typename Event, typename F>
std::function<void(Event const&, gui::Window&, gui::App&)> in_main_view(gui::WeakEntity<MainView> self, F fn)
{
    return [self = std::move(self), fn = std::move(fn)](Event const& event, gui::Window& window, gui::App& app) {
        self.update(app, [&](MainView& view, gui::Context<MainView>& cx) { fn(view, event, window, cx); });
    };
}

} // namespace kovex::features
