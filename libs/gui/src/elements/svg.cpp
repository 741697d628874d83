// The SVG element: tinted with the inherited text colour unless it sets its own.
#include <gui/elements/svg.h>

#include <gui/app.h>
#include <gui/window.h>

namespace gui {

Svg&& Svg::id(ElementId id)
{
    m_id = std::move(id);
    return std::move(*this);
}

Svg&& Svg::path(std::string path)
{
    m_path = std::move(path);
    return std::move(*this);
}

Svg&& Svg::with_rotation(float radians)
{
    m_rotation = radians;
    return std::move(*this);
}

LayoutId Svg::request_layout(Window& window, App&)
{
    auto style = refined(Style {}, m_style);
    // An icon keeps its size in a crowded row unless told otherwise.
    if (!m_style.flex_shrink)
        style.flex_shrink = 0;
    return window.request_layout(style, {});
}

void Svg::prepaint(Bounds bounds, Window& window, App&)
{
    if (m_id) {
        window.record_element(
            { window.global_id(), bounds, refined(Style {}, m_style), refined(window.text_style(), m_style.text) });
    }
}

void Svg::paint(Bounds bounds, Window& window, App& app)
{
    auto const style = refined(Style {}, m_style);
    window.with_opacity(style.opacity, [&] {
        auto const color = m_style.text.color.value_or(window.text_style().color);
        window.paint_svg(bounds, app.asset(m_path), color, m_rotation);
    });
}

Svg svg()
{
    return Svg {};
}

} // namespace gui
