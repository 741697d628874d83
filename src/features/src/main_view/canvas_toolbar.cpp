// The zoom toolbar, the hand-tool button and the reset of the live tab.
#include <kovex/features/main_view/canvas_toolbar.h>

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/features/main_view/canvas_tool_rail.h>
#include <kovex/features/main_view/reset_layout.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <cmath>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// A toolbar button whose click runs the operation.
gui::Div operation_button(
    std::string label, std::string id, CanvasOperation<> operation, gui::WeakEntity<MainView> self, gui::App& app)
{
    // The button is drawn even when the operation is empty, and a click then does nothing.
    auto button = canvas_toolbar_button(std::move(label), std::move(id), app);
    button.on_click(in_main_view<gui::ClickEvent>(std::move(self),
        [operation = std::move(operation)](
            MainView& v, gui::ClickEvent const&, gui::Window& w, gui::Context<MainView>& vcx) {
            if (operation)
                operation(v, w, vcx);
        }));
    return button;
}

} // namespace

// Short labels such as "+" still get a 24 px square to click. Longer ones widen the button,
// because the text may not wrap.
gui::Div canvas_toolbar_button(std::string label, std::string id, gui::App& app)
{
    auto button = kit::hover_bg_text(gui::div(), app);
    button.id(gui::ElementId(std::move(id)))
        .flex()
        .flex_none()
        .items_center()
        .justify_center()
        .h(gui::px(24))
        .min_w(gui::px(24))
        .pl(gui::px(8))
        .pr(gui::px(8))
        .rounded(gui::px(4))
        .text_size(gui::px(12))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .cursor(gui::CursorStyle::PointingHand)
        .whitespace_nowrap()
        .child(std::move(label));
    return button;
}

std::string canvas_zoom_label(float zoom)
{
    // Rounds instead of cutting off, as a float zoom can fall just below its percentage: 0.29
    // times 100 comes to about 28.999999, which would otherwise show as 28%. A zoom of 1.25 gives
    // "125%".
    return std::to_string(static_cast<long long>(std::round(static_cast<double>(zoom) * 100))) + "%";
}

// Builds the floating bar with zoom out, the current zoom, zoom in, fit and reset. All but reset
// come straight from the caller's actions.
gui::AnyElement render_canvas_zoom_toolbar(MainView& view, CanvasChromeState const& state,
    CanvasChromeActions const& actions, gui::Window&, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto bar = canvas_floating_tool(kit::row_box(), app);
    bar.id("canvas-zoom-toolbar").top(gui::rems(0.75f)).gap(gui::px(6)).p(gui::rems(0.25f)).rounded(gui::px(6));
    // The bar stays at the left. It moves in by the rail's clearance when the rail is on that side
    // and sits near the edge when it is not.
    if (canvas_rail_on_right(view))
        bar.left(gui::rems(0.75f));
    else
        bar.left(gui::px(canvas_rail_clearance));
    auto label = gui::div();
    // The minimum width keeps the zoom-in button from jumping when the label goes from "90%" to
    // "100%".
    label.id("canvas-zoom-label")
        .min_w(gui::px(38))
        .text_size(gui::px(12))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .text_center()
        .child(canvas_zoom_label(view.canvas.zoom));
    bar.child(operation_button("\u2212", "canvas-zoom-out", actions.zoom_out, self, app))
        .child(std::move(label))
        .child(operation_button("+", "canvas-zoom-in", actions.zoom_in, self, app))
        .child(gui::div().flex_none().w(gui::px(1)).h(gui::px(16)).bg(theme_color(&ThemePalette::border, app)))
        .child(operation_button("Fit to view", "canvas-fit", actions.fit_to_view, self, app))
        .child(operation_button(
            "Reset", "canvas-reset",
            [state, actions](MainView& v, gui::Window& w, gui::Context<MainView>& vcx) {
                // Uses copies of state and actions, since the click comes after this render has
                // returned. The viewport size is therefore the one from the last render.
                canvas_reset_view(v, state, actions, w, vcx);
            },
            self, app))
        .child(chrome_bounds_probe(view.chrome_bounds, &CanvasChromeBounds::zoom_toolbar));
    return gui::AnyElement(std::move(bar));
}

// Draws the button that turns panning by hand on and off. Its border, fill and icon colour all
// follow state.pan_tool, which the click leaves to the caller's action.
gui::AnyElement render_canvas_hand_tool(MainView& view, CanvasChromeState const& state,
    CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    bool const on = state.pan_tool;
    auto button = kit::hover_bg(canvas_floating_tool(gui::div(), app), app);
    button.id("canvas-pan-tool")
        .top(gui::rems(0.75f))
        .flex()
        .items_center()
        .justify_center()
        .size(gui::px(30))
        .rounded(gui::px(6))
        .border_color(theme_color(on ? &ThemePalette::text_muted : &ThemePalette::border, app))
        .bg(theme_color(on ? &ThemePalette::hover_bg : &ThemePalette::popover, app))
        .cursor(gui::CursorStyle::PointingHand)
        .on_click(in_main_view<gui::ClickEvent>(cx.weak_entity(),
            [toggle = actions.toggle_pan_tool](
                MainView& v, gui::ClickEvent const&, gui::Window& w, gui::Context<MainView>& vcx) {
                if (toggle)
                    toggle(v, w, vcx);
            }))
        .child(kit::new_blank_icon()
                   .with_path("icons/hand.svg")
                   .with_color(theme_color(on ? &ThemePalette::text : &ThemePalette::text_muted, app))
                   .w(gui::px(18))
                   .h(gui::px(18)))
        .child(chrome_bounds_probe(view.chrome_bounds, &CanvasChromeBounds::hand_tool));
    // The mirror image of the zoom toolbar: this button stays at the right and makes room for the
    // rail only when the rail is there.
    if (canvas_rail_on_right(view))
        button.right(gui::px(canvas_rail_clearance));
    else
        button.right(gui::rems(0.75f));
    auto trigger = kit::tooltip_trigger_new(
        window, gui::ElementId("canvas-pan-tool"), kit::text_tooltip_builder("Hand tool — grab to pan (H)"), app);
    kit::wire_tooltip_trigger(button, trigger, app);
    return gui::AnyElement(std::move(button));
}

// Resets the live tab, saves it, prunes the chart slots and redraws. Saving has to follow the
// reset, or the old layout would be stored.
void canvas_reset_view(MainView& view, CanvasChromeState const& state, CanvasChromeActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx)
{
    // Stays empty while no viewport is known, and the reset then has to do without a size.
    std::optional<core::CanvasArea> area;
    if (state.viewport)
        area = core::CanvasArea { state.viewport->size.width, state.viewport->size.height };
    // The font scale and the fit insets are read at the click, unlike the viewport, which comes
    // with state.
    core::reset_canvas_tab(view.canvas, main_view_font_scale(view), area, canvas_fit_insets(view));
    // Only one of the two saves runs: the caller's action if it is set, otherwise the direct save.
    if (actions.save_canvas)
        actions.save_canvas(view, window, cx);
    else
        save_canvas_now(view);
    // Comes after the reset, so the slots are checked against the windows that are left.
    prune_chart_slots(view);
    cx.notify();
}

} // namespace kovex::features
