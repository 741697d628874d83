// The minimap's scale, picture, painter and panel.
#include <kovex/features/main_view/canvas_minimap.h>

#include <kovex/features/main_view/canvas_geometry.h>
#include <kovex/features/main_view/canvas_tool_rail.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/scene.h>

#include <algorithm>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// Draws a small map of the canvas's windows with the visible part outlined, and starts a drag when
// it is pressed. Each render takes a picture by value of the window rectangles, the scale and the
// visible area, and the paint callback works from that copy alone. The same scale is used by
// canvas_drag_move to turn minimap pixels back into canvas units, so the two must agree.
constexpr float min_scale = 0.0001f;

void paint_outlined(gui::Bounds bounds, gui::Hsla fill, gui::Hsla border, gui::Window& window)
{
    gui::Quad quad;
    quad.bounds = bounds;
    quad.background = fill;
    quad.border_widths = gui::Edges<gui::Pixels>::all(1);
    quad.border_color = border;
    window.paint_quad(quad);
}

} // namespace

std::optional<CanvasMinimapScale> canvas_minimap_scale(std::span<core::CanvasWindow const> windows)
{
    auto const box = canvas_windows_box(windows);
    if (!box)
        return std::nullopt;
    float const inner_w = canvas_minimap_width - 2 * canvas_minimap_inset;
    float const inner_h = canvas_minimap_height - 2 * canvas_minimap_inset;
    // The tighter axis decides, so the map keeps its proportions. With an inner area of 180 by
    // 120, a box of 3600 by 1200 gives 0.05 and 0.1, and k is 0.05. Treating sides below 1 as 1
    // avoids dividing by zero.
    float const k = std::min(inner_w / std::max(box->w, 1.0f), inner_h / std::max(box->h, 1.0f));
    // The floor keeps k above zero, which matters because canvas_drag_move divides by it.
    return CanvasMinimapScale { { box->x, box->y }, std::max(k, min_scale) };
}

gui::Bounds canvas_minimap_rect(core::CanvasRect rect, CanvasMinimapScale scale, gui::Point<float> origin)
{
    // The box's top left corner lands exactly on the inset; space left over on the looser axis
    // stays at the right or bottom.
    return { { origin.x + canvas_minimap_inset + (rect.x - scale.min.x) * scale.k,
                 origin.y + canvas_minimap_inset + (rect.y - scale.min.y) * scale.k },
        { rect.w * scale.k, rect.h * scale.k } };
}

CanvasMinimapPicture canvas_minimap_picture(MainView const& view, std::optional<gui::Bounds> viewport)
{
    CanvasMinimapPicture picture;
    // An empty canvas has no scale, so the picture goes back without windows or visible area and
    // nothing is painted.
    auto const scale = canvas_minimap_scale(view.canvas.windows);
    if (!scale)
        return picture;
    picture.scale = *scale;
    for (auto const& window : view.canvas.windows)
        picture.windows.push_back({ window.x, window.y, window.w, window.h });
    if (viewport) {
        float const zoom = std::max(view.canvas.zoom, min_scale);
        // The viewport's size in canvas units: 800 pixels at zoom 0.5 show 1600.
        picture.visible = core::CanvasRect { view.canvas.pan_x, view.canvas.pan_y, viewport->size.width / zoom,
            viewport->size.height / zoom };
    }
    return picture;
}

void paint_canvas_minimap(
    gui::Bounds bounds, CanvasMinimapPicture const& picture, CanvasMinimapColors const& colors, gui::Window& window)
{
    for (auto const& rect : picture.windows)
        paint_outlined(
            canvas_minimap_rect(rect, picture.scale, bounds.origin), colors.window_fill, colors.window_border, window);
    // Drawn last so that its outline lies over the windows. It plays no part in the scale and can
    // reach past the panel, where overflow_hidden cuts it off.
    if (picture.visible && !picture.windows.empty())
        paint_outlined(canvas_minimap_rect(*picture.visible, picture.scale, bounds.origin), colors.text.opacity(0.06f),
            colors.text.opacity(0.7f), window);
}

gui::AnyElement render_canvas_minimap(MainView& view, CanvasChromeState const& state,
    CanvasChromeActions const& actions, gui::Window&, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    CanvasMinimapColors const colors { theme_color(&ThemePalette::hover_bg, app),
        theme_color(&ThemePalette::border, app), theme_color(&ThemePalette::text, app) };
    auto painter = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [picture = canvas_minimap_picture(view, state.viewport), colors](gui::Bounds bounds, gui::Window& window,
            gui::App&) { paint_canvas_minimap(bounds, picture, colors, window); });
    painter.size_full();
    auto panel = kit::hover_opaque(canvas_floating_tool(gui::div(), app));
    panel.id("canvas-minimap")
        .bottom(gui::rems(0.75f))
        .w(gui::px(canvas_minimap_width))
        .h(gui::px(canvas_minimap_height))
        .rounded(gui::px(6))
        .overflow_hidden()
        .opacity(0.55f)
        .on_mouse_down(gui::MouseButton::Left,
            in_main_view<gui::MouseDownEvent>(cx.weak_entity(),
                [begin = actions.begin_minimap_drag](
                    MainView& v, gui::MouseDownEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                    // Stops the press from going on to other handlers, even when no begin action
                    // was supplied.
                    w.stop_propagation();
                    if (begin)
                        begin(v, event.position, w, vcx);
                }))
        .child(chrome_bounds_probe(view.chrome_bounds, &CanvasChromeBounds::minimap))
        .child(std::move(painter));
    // Gives way to the tool rail when it is on this side, and otherwise sits in the corner.
    if (canvas_rail_on_right(view))
        panel.right(gui::px(canvas_rail_clearance));
    else
        panel.right(gui::rems(0.75f));
    return gui::AnyElement(std::move(panel));
}

} // namespace kovex::features
