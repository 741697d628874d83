// The SVG element: tinted with the inherited text colour unless it sets its own.
#include <gui/elements/svg.h>

#include <gui/app.h>
#include <gui/window.h>

namespace gui {

LayoutId Svg::request_layout(Window& window, App&)
{
    auto const& resolved = resolve_style(window);
    // An icon keeps its size in a crowded row unless told otherwise; the record keeps the
    // resolved style as it is.
    if (!style().flex_shrink) {
        auto unshrinking = resolved;
        unshrinking.flex_shrink = 0;
        return window.request_layout(unshrinking, {});
    }
    return window.request_layout(resolved, {});
}

void Svg::prepaint(Bounds bounds, Window& window, App&)
{
    // It paints in its own text colour.
    record(bounds, window, style().text);
}

void Svg::paint(Bounds bounds, Window& window, App& app)
{
    window.with_opacity(resolved_style().opacity, [&] {
        auto const color = style().text.color.value_or(window.text_style().color);
        window.paint_svg(bounds, app.asset(m_path), color, m_rotation);
    });
}

Svg svg()
{
    return Svg {};
}

} // namespace gui
