// The window's own title bar: its drag area, double click and window controls.
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/title_bar.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/svg.h>

#include <string>
#include <utility>

namespace kovex::kit {

namespace {

// Builds a window's title bar as one flex row: a stretching content area with the caller's
// elements, then the minimize, maximize and close controls. The row is marked as the drag area,
// while each control carries a window control area of its own and is wrapped by no_drag, which
// keeps a left press on it from reaching the row. A left press on the row sets a small keyed state
// to 1 and a release sets it back to 0, both through the same setter.
gui::AnyElement window_control(
    char const* id, char const* icon, gui::WindowControlArea area, bool danger, gui::App& app)
{
    auto const text = theme_color(&ThemePalette::text_muted, app);
    // The danger flag changes only the hover background; at rest all three controls share the
    // muted text colour.
    auto const hover = danger ? theme_color(&ThemePalette::down, app) : theme_color(&ThemePalette::hover_bg, app);
    return gui::AnyElement(no_drag(gui::AnyElement(gui::div()
                                                       .id(id)
                                                       .flex()
                                                       .items_center()
                                                       .justify_center()
                                                       .w(design_px(46))
                                                       .h_full()
                                                       .text_color(text)
                                                       .hover(gui::styled().bg(hover))
                                                       .window_control_area(area)
                                                       .child(gui::svg().path(icon).size(design_px(14))))));
}

} // namespace

// Wraps a control in a box that neither grows nor shrinks and ends a left press there, so the
// title bar's own press handler does not run for it. Releases and the other buttons are not
// stopped here.
gui::Div no_drag(gui::AnyElement control)
{
    return gui::div()
        .flex()
        .items_center()
        .flex_none()
        .child(std::move(control))
        .on_mouse_down(gui::MouseButton::Left,
            [](gui::MouseDownEvent const&, gui::Window& window, gui::App&) { window.stop_propagation(); });
}

gui::AnyElement title_bar(gui::Pixels height, std::vector<gui::AnyElement> children, gui::Window& window)
{
    gui::App& app = window.app();
    // The handle is copied into set_drag and from there into both mouse handlers, so press and
    // release change the same state.
    auto drag = keyed_control_state(window, gui::ElementId("title-bar-drag"), TitleBarDragState {}, window.app());
    auto set_drag = [drag](std::uint8_t value, gui::App& app) {
        drag.update(app, [value](TitleBarDragState& state, gui::Context<TitleBarDragState>& cx) {
            // Notifies on a real change only: a release that finds the value already 0 causes no
            // redraw.
            if (state.value != value) {
                state.value = value;
                cx.notify();
            }
        });
    };
    auto const background = theme_color(&ThemePalette::title_bar, app);
    auto const border = theme_color(&ThemePalette::title_bar_border, app);
    // The zero minimum width lets this area shrink below the natural width of its children, so
    // long content gives way before the controls do.
    auto content = gui::div()
                       .id("title-bar-content")
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(design_px(8))
                       .flex_1()
                       .h_full()
                       .min_w(gui::px(0))
                       .pl(design_px(12))
                       .pr(design_px(8));
    for (auto& child : children)
        content.child(std::move(child));
    // The content comes first and stretches, which pushes the controls to the far end. The
    // maximize icon is chosen while the row is built, so a changed window state shows with the
    // next build.
    return gui::AnyElement(
        gui::div()
            .id("title-bar")
            .flex()
            .flex_row()
            .items_center()
            .w_full()
            .h(design_px(height))
            .flex_none()
            .bg(background)
            .border_b(gui::px(1))
            .border_color(border)
            .window_control_area(gui::WindowControlArea::Drag)
            .on_mouse_down(gui::MouseButton::Left,
                [set_drag](gui::MouseDownEvent const&, gui::Window&, gui::App& app) { set_drag(1, app); })
            .on_mouse_up(gui::MouseButton::Left,
                [set_drag](gui::MouseUpEvent const&, gui::Window&, gui::App& app) { set_drag(0, app); })
            .child(std::move(content))
            .child(window_control(
                "title-bar-minimize", "icons/window-minimize.svg", gui::WindowControlArea::Minimize, false, app))
            .child(window_control("title-bar-maximize",
                window.is_maximized() ? "icons/window-restore.svg" : "icons/window-maximize.svg",
                gui::WindowControlArea::Maximize, false, app))
            .child(
                window_control("title-bar-close", "icons/window-close.svg", gui::WindowControlArea::Close, true, app)));
}

} // namespace kovex::kit
