// The viewport container, its bounds, the grid and the surface.
#include <kovex/features/main_view/canvas_surface.h>

#include <kovex/features/main_view/canvas_dot_grid.h>
#include <kovex/features/main_view/canvas_gestures.h>
#include <kovex/features/main_view/workspace_elements.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>

namespace kovex::features {

// Builds the bottom of the canvas: the bounds recorder, then the dot grid, then the surface that
// takes presses. The caller adds windows and tools as further children, which therefore lie above
// it.
gui::Div render_canvas_viewport(MainView& view, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // The callbacks keep their own copy of this handle and write through it during layout. Later
    // renders read the bounds there for culling, market data activity and widget placement.
    auto const cells = view.canvas_bounds;
    // The grid paints with the view this render saw, as every element of the frame does.
    auto grid = gui::div();
    grid.absolute()
        .top(gui::px(0))
        .left(gui::px(0))
        .size_full()
        .child(render_canvas_dot_grid(view.canvas.pan_x, view.canvas.pan_y, view.canvas.zoom, app));

    // Draws nothing: the first callback registers a hitbox over the whole surface and records its
    // id, and the paint callback is empty. The hitbox is inserted anew for each frame, so the
    // stored id has to be renewed with it.
    auto hit_area = gui::canvas([cells](gui::Bounds bounds, gui::Window& window,
                                    gui::App&) { cells->surface_hitbox = window.insert_hitbox(bounds).id; },
        [](gui::Bounds, gui::Window&, gui::App&) {});
    hit_area.size_full();
    auto surface = gui::div();
    surface.id("canvas-surface")
        .absolute()
        .inset(gui::px(0))
        .on_mouse_down(gui::MouseButton::Left,
            [self = cx.weak_entity()](gui::MouseDownEvent const& event, gui::Window&, gui::App& a) {
                // A left press that reaches the empty canvas starts a pan without the hand tool.
                // The update goes through the weak handle, as the listener does not own the view.
                self.update(a, [&](MainView& v, gui::Context<MainView>&) { begin_canvas_pan(v, event.position); });
            })
        .child(gui::AnyElement(std::move(hit_area)));

    auto viewport = gui::div();
    viewport.id("canvas-viewport")
        .relative()
        .size_full()
        .overflow_hidden()
        .bg(kit::theme_color(&kit::ThemePalette::background, app))
        .child(bounds_recorder([cells](gui::Bounds bounds) { cells->viewport = bounds; }))
        .child(gui::AnyElement(std::move(grid)))
        .child(std::move(surface));
    return viewport;
}

} // namespace kovex::features
